#include "app/compose_toolbar.h"

#include "app/icons/icon_data.h"
#include "text/forum_markup.h"
#include "widgets/ico_image.h"
#include "widgets/message_edit.h"
#include "widgets/press_button.h"

#include <QAction>
#include <QGridLayout>
#include <QIcon>
#include <QPixmap>
#include <QTextCursor>

#include <algorithm>
#include <array>

namespace morvane {
namespace {

struct ToolbarButtonRow {
    const char* objectName;
    int image;
    const char* accessibleName; // UTF-8
    const char* emoticon;       // null for a tag button
    const char* opening;
    const char* closing;
    ForumTag tag;             // of a tag button
    QKeyCombination shortcut; // of a tag button
};

constexpr QKeyCombination kNoKey{};

// In order of placement; the images follow it, but for the speech bubble.
const std::array<ToolbarButtonRow, 12> kButtons{{
    {"smileAction", 0, "Lächeln", " :-) ", nullptr, nullptr, ForumTag::Quote, kNoKey},
    {"sadAction", 1, "Traurig", " :-( ", nullptr, nullptr, ForumTag::Quote, kNoKey},
    {"angryAction", 2, "Wütend", " >:-O ", nullptr, nullptr, ForumTag::Quote, kNoKey},
    {"neutralAction", 3, "Neutral", " :-| ", nullptr, nullptr, ForumTag::Quote, kNoKey},
    {"amazedAction", 4, "Erstaunt", " :-O ", nullptr, nullptr, ForumTag::Quote, kNoKey},
    {"laughAction", 5, "Lachen", " XD ", nullptr, nullptr, ForumTag::Quote, kNoKey},
    {"winkAction", 6, "Zwinkern", " ;-) ", nullptr, nullptr, ForumTag::Quote, kNoKey},
    {"doubtAction", 7, "Zweifelnd", " :-? ", nullptr, nullptr, ForumTag::Quote, kNoKey},
    {"quoteAction", 11, "Zitat", nullptr, "[quote]", "[/quote]", ForumTag::Quote,
     Qt::CTRL | Qt::SHIFT | Qt::Key_Q},
    {"boldAction", 8, "Fett", nullptr, "[b]", "[/b]", ForumTag::Bold, Qt::CTRL | Qt::Key_B},
    {"italicAction", 9, "Kursiv", nullptr, "[i]", "[/i]", ForumTag::Italic, Qt::CTRL | Qt::Key_I},
    {"underlineAction", 10, "Unterstrichen", nullptr, "[u]", "[/u]", ForumTag::Underline,
     Qt::CTRL | Qt::Key_U},
}};

// Two buttons a row: the strip beside the message stays narrow.
constexpr int kButtonsPerRow = 2;

QIcon ToolbarIcon(int image) {
    return QIcon(QPixmap::fromImage(ToolbarImage(image)));
}

// An edit block of its own, so that the insertion neither merges into the
// typing before it nor the typing after into it.
void InsertAsOneStep(QTextCursor& cursor, const QString& text) {
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
}

// The tags open at the message's caret.
std::array<int, kForumTagCount> OpenAtCaret(const MessageEdit& message) {
    const QString text = message.toPlainText();
    const auto caret =
        static_cast<std::size_t>(std::min<qsizetype>(message.textCursor().position(), text.size()));
    return OpenForumTags(std::u16string_view(QStringView(text).utf16(), caret));
}

} // namespace

ComposeToolbar::ComposeToolbar(MessageEdit& message, QWidget* parent) : QWidget(parent), message_(message) {
    setObjectName(QStringLiteral("composeToolbar"));
    setAccessibleName(QStringLiteral("Werkzeugleiste"));
    tagButtons_.resize(kForumTagCount);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    int place = 0;
    for (const ToolbarButtonRow& row : kButtons) {
        auto* action = new QAction(ToolbarIcon(row.image), QString::fromUtf8(row.accessibleName), this);
        action->setObjectName(QString::fromLatin1(row.objectName));
        // The picture says it; a tooltip would only cover the message.
        action->setToolTip(QString());
        auto* button = new PressButton(*action, this);
        button->setObjectName(action->objectName() + QStringLiteral("Button"));
        if (row.emoticon != nullptr) {
            const QString emoticon = QString::fromLatin1(row.emoticon);
            connect(action, &QAction::triggered, this, [this, emoticon] { insertEmoticon(emoticon); });
        } else {
            const auto tag = static_cast<std::size_t>(row.tag);
            const QString opening = QString::fromLatin1(row.opening);
            const QString closing = QString::fromLatin1(row.closing);
            action->setShortcut(QKeySequence(row.shortcut));
            connect(action, &QAction::triggered, this,
                    [this, tag, opening, closing] { insertTag(tag, opening, closing); });
            button->setShowsState(true);
            tagButtons_[tag] = button;
        }
        grid->addWidget(button, place / kButtonsPerRow, place % kButtonsPerRow);
        addAction(action);
        actions_.push_back(action);
        buttons_.push_back(button);
        ++place;
    }
    grid->setRowStretch(grid->rowCount(), 1);

    lookAtTags_.setSingleShot(true);
    connect(&lookAtTags_, &QTimer::timeout, this, &ComposeToolbar::showOpenTags);
    // Once per burst of edits and caret moves; in a long message, which the
    // look reads whole, once the typing pauses.
    const auto lookSoon = [this] {
        lookAtTags_.start(message_.document()->characterCount() <= kQuickLookLength ? 0 : kLookPauseMs);
    };
    connect(&message_, &QPlainTextEdit::textChanged, this, lookSoon);
    connect(&message_, &QPlainTextEdit::cursorPositionChanged, this, lookSoon);
}

// textCursor gives a copy, whose insertText replaces any selection; setTextCursor then puts the
// widget's caret where the copy ended, behind the emoticon.
void ComposeToolbar::insertEmoticon(const QString& emoticon) {
    QTextCursor cursor = message_.textCursor();
    InsertAsOneStep(cursor, emoticon);
    message_.setTextCursor(cursor);
}

void ComposeToolbar::insertTag(std::size_t tag, const QString& opening, const QString& closing) {
    QTextCursor cursor = message_.textCursor();
    if (cursor.hasSelection()) {
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        cursor.beginEditBlock();
        cursor.setPosition(end);
        cursor.insertText(closing);
        cursor.setPosition(start);
        cursor.insertText(opening);
        cursor.endEditBlock();
        cursor.setPosition(end + opening.size() + closing.size());
    } else {
        InsertAsOneStep(cursor, OpenAtCaret(message_)[tag] > 0 ? closing : opening);
    }
    message_.setTextCursor(cursor);
    // At once, so that a press right after this one goes by the new text.
    showOpenTags();
}

void ComposeToolbar::showOpenTags() {
    lookAtTags_.stop();
    const std::array<int, kForumTagCount> open = OpenAtCaret(message_);
    for (std::size_t tag = 0; tag < kForumTagCount; ++tag)
        tagButtons_[tag]->setShownOn(open[tag] > 0);
}

// Eight emoticons and four tag pairs give 16 texts, in table order.
std::vector<Text> ComposeInsertions() {
    std::vector<Text> insertions;
    for (const ToolbarButtonRow& row : kButtons) {
        if (row.emoticon != nullptr) {
            insertions.emplace_back(row.emoticon);
        } else {
            insertions.emplace_back(row.opening);
            insertions.emplace_back(row.closing);
        }
    }
    return insertions;
}

std::vector<EmoticonPicture> EmoticonPictures() {
    std::vector<EmoticonPicture> pictures;
    for (const ToolbarButtonRow& row : kButtons)
        if (row.emoticon != nullptr)
            pictures.push_back({QString::fromLatin1(row.emoticon).trimmed(), row.image});
    return pictures;
}

QImage ToolbarImage(int image) {
    return ImageFromIco(ToolbarIconData(image));
}

} // namespace morvane
