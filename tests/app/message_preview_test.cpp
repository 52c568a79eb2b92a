// "Vorschau" on the real main window: shown and hidden by its button and
// kept for the next start, beside the message; what it shows of each
// keystroke, the signature below, and that no text makes it change the
// message or hold the window up.
#include "app_test.h"
#include "mnemonics.h"

#include "app/message_preview.h"

#include <QAccessible>
#include <QFile>
#include <QSettings>
#include <QSplitter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace morvane {
namespace {

using test::Unicode;

class MessagePreviewTest : public test::AppTest {
  protected:
    MessagePreview* Preview() const {
        return test::Find<MessagePreview>(window, QStringLiteral("messagePreview"));
    }
    QPushButton* PreviewButton() const {
        return test::Find<QPushButton>(window, QStringLiteral("previewButton"));
    }

    void ShowPreview() {
        if (!PreviewButton()->isChecked())
            test::Click(PreviewButton());
        ASSERT_TRUE(Preview()->isVisible());
    }

    // Each piece of the preview's text with how it is set: "*bold*",
    // "/italic/", "_underlined_", "[picture name]", "> " before a line of a
    // quote; plain text as it is.
    QString Marked() const {
        QString marked;
        for (QTextBlock block = Preview()->document()->begin(); block.isValid(); block = block.next()) {
            if (block != Preview()->document()->begin())
                marked += QLatin1Char('\n');
            if (block.blockFormat().leftMargin() > 0)
                marked += QStringLiteral("> ");
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                if (format.isImageFormat()) {
                    marked += QStringLiteral("[%1]").arg(format.toImageFormat().name());
                    continue;
                }
                QString text = fragment.text();
                text.replace(QChar::LineSeparator, QLatin1Char('\n'));
                if (format.fontWeight() >= QFont::Bold)
                    text = QLatin1Char('*') + text + QLatin1Char('*');
                if (format.fontItalic())
                    text = QLatin1Char('/') + text + QLatin1Char('/');
                if (format.fontUnderline())
                    text = QLatin1Char('_') + text + QLatin1Char('_');
                marked += text;
            }
        }
        return marked;
    }
};

TEST_F(MessagePreviewTest, IsShownBesideTheMessageByItsButton) {
    EXPECT_FALSE(Preview()->isVisible());
    EXPECT_EQ(test::MnemonicOf(PreviewButton()->text()), QLatin1Char('v'));
    ShowPreview();
    EXPECT_TRUE(window->previewAction()->isChecked());
    const QRect message(Message()->mapTo(window, QPoint(0, 0)), Message()->size());
    const QRect preview(Preview()->mapTo(window, QPoint(0, 0)), Preview()->size());
    EXPECT_GE(preview.left(), message.right());
    EXPECT_EQ(preview.top(), message.top());
    EXPECT_TRUE(Preview()->isReadOnly());
    EXPECT_EQ(Preview()->accessibleName(), "Vorschau");
    // A screen reader hears the button as on.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(PreviewButton())->state().checked);
    test::Click(PreviewButton());
    EXPECT_FALSE(Preview()->isVisible());
}

// With each keystroke, the message as the forum shows it.
TEST_F(MessagePreviewTest, FollowsEachKeystrokeAsTheForumShowsIt) {
    ShowPreview();
    const QString typed = QStringLiteral("[b]Fett[/b] :-) <i>&amp;\n[quote]Zitat[/quote]\nEnde [u]u");
    QString sofar;
    for (const QChar c : typed) {
        sofar += c;
        test::TypeInto(Message(), QString(c));
        Settle();
        // The tags disappear once they pair up; until then they show.
        if (sofar == QStringLiteral("[b]Fett")) {
            EXPECT_EQ(Marked(), "[b]Fett");
        }
        if (sofar == QStringLiteral("[b]Fett[/b]")) {
            EXPECT_EQ(Marked(), "*Fett*");
        }
    }
    EXPECT_EQ(Marked(), "*Fett* [emoticon:0] <i>&amp;\n> Zitat\nEnde [u]u");
    EXPECT_EQ(Message()->toPlainText(), typed);
}

// The profile's signature block stands below the message, as the tribe
// gets it; the profile dialog's "OK." shows a new one.
TEST_F(MessagePreviewTest, ShowsTheSignatureBlockBelow) {
    {
        QFile file("qev_config.cfg");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("4711\r\ngeheim\r\n3\r\n[b]Der Chef[/b]");
    }
    CloseAndStartAgain();
    ShowPreview();
    test::TypeInto(Message(), "Hallo");
    Settle();
    EXPECT_EQ(Marked(), "Hallo\n___________________________________\n*Der Chef*");
}

TEST_F(MessagePreviewTest, ShownOrHiddenIsKeptForTheNextStart) {
    ShowPreview();
    CloseAndStartAgain();
    EXPECT_TRUE(Preview()->isVisible());
    EXPECT_TRUE(PreviewButton()->isChecked());
    EXPECT_EQ(QSettings("settings.ini", QSettings::IniFormat).value("MainWindow/preview").toString(), "true");
    test::Click(PreviewButton());
    CloseAndStartAgain();
    EXPECT_FALSE(Preview()->isVisible());
}

// A megabyte of tags that never pair up, nest a thousand deep or run
// across each other: the message stays as it is, the preview comes once
// the typing pauses and says how much it shows.
TEST_F(MessagePreviewTest, AMegabyteOfTagsChangesNothingAndIsShownInPart) {
    ShowPreview();
    QString tags;
    for (int i = 0; i < 1000; ++i)
        tags += QStringLiteral("[quote][b]");
    while (tags.size() < 1024 * 1024)
        tags += QStringLiteral("[i]x[/b][u]y[/quote] :-) [/i][quote]");
    Message()->setPlainText(tags);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return Preview()->toPlainText().contains(Unicode("Die Vorschau zeigt")); }, 5000));
    EXPECT_TRUE(
        Preview()->toPlainText().endsWith(Unicode("… Die Vorschau zeigt die ersten 131.072 Zeichen.")))
        << Preview()->toPlainText().right(80).toStdString();
    EXPECT_EQ(Message()->toPlainText(), tags);
    // Typing goes on as before.
    QTextCursor end = Message()->textCursor();
    end.movePosition(QTextCursor::End);
    Message()->setTextCursor(end);
    test::TypeInto(Message(), "z");
    EXPECT_TRUE(Message()->toPlainText().endsWith(QStringLiteral("[quote]z")));
}

} // namespace
} // namespace morvane
