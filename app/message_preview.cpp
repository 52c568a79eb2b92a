#include "app/message_preview.h"

#include "app/compose_toolbar.h"
#include "mail/signature_block.h"
#include "text/forum_markup.h"
#include "widgets/message_edit.h"
#include "widgets/widget_text.h"

#include <QLocale>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace morvane {
namespace {

// Each quote deeper is set in this much further, up to kQuoteIndentLevels.
constexpr int kQuoteIndent = 16;
constexpr int kQuoteIndentLevels = 6;

std::u16string_view View(const QString& text) {
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

QTextBlockFormat LineFormat(int quoteDepth) {
    QTextBlockFormat format;
    if (quoteDepth > 0) {
        format.setLeftMargin(std::min(quoteDepth, kQuoteIndentLevels) * kQuoteIndent);
        format.setBackground(QColor(0xe8, 0xe8, 0xe8));
    }
    return format;
}

QTextCharFormat RunFormat(const ForumRun& run) {
    QTextCharFormat format;
    if (run.bold)
        format.setFontWeight(QFont::Bold);
    format.setFontItalic(run.italic);
    format.setFontUnderline(run.underline);
    return format;
}

} // namespace

MessagePreview::MessagePreview(MessageEdit& message, QWidget* parent)
    : QTextBrowser(parent), message_(message) {
    setObjectName(QStringLiteral("messagePreview"));
    setAccessibleName(QStringLiteral("Vorschau"));
    setOpenLinks(false);
    setTabChangesFocus(true);
    for (const EmoticonPicture& picture : EmoticonPictures()) {
        codes_.push_back(std::u16string(View(picture.code)));
        pictures_.push_back({QStringLiteral("emoticon:%1").arg(picture.image), ToolbarImage(picture.image)});
    }
    refresh_.setSingleShot(true);
    connect(&refresh_, &QTimer::timeout, this, &MessagePreview::showNow);
    connect(&message_, &QPlainTextEdit::textChanged, this, &MessagePreview::showSoon);
}

MessagePreview::~MessagePreview() = default;

void MessagePreview::setSignature(const QString& signature) {
    signature_ = signature;
    showSoon();
}

void MessagePreview::showEvent(QShowEvent* event) {
    QTextBrowser::showEvent(event);
    if (stale_)
        showNow();
}

void MessagePreview::showSoon() {
    stale_ = true;
    if (!isVisible())
        return;
    const bool quick = message_.document()->characterCount() <= kPreviewQuickLength;
    // A burst of edits is shown once; a long message once the typing pauses.
    refresh_.start(quick ? 0 : kPauseMs);
}

// Made anew on a document of its own, which is then shown whole: laid out
// once, not after every piece.
void MessagePreview::showNow() {
    refresh_.stop();
    stale_ = false;
    QString text = TypedText(message_);
    const bool cut = text.size() > kPreviewLength;
    if (cut)
        text.truncate(kPreviewLength);
    else if (!signature_.isEmpty())
        text += ToWidgetText(kSignatureSeparator) + signature_;

    // The preview's child, so that it goes after the view that shows it.
    auto* document = new QTextDocument(this);
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(font());
    std::vector<QTextImageFormat> pictures;
    for (const Picture& picture : pictures_) {
        document->addResource(QTextDocument::ImageResource, QUrl(picture.name), picture.image);
        pictures.emplace_back();
        pictures.back().setName(picture.name);
    }
    QTextCursor cursor(document);
    bool first = true;
    for (const ForumLine& line : ForumPreviewLines(View(text), codes_)) {
        if (first)
            cursor.setBlockFormat(LineFormat(line.quoteDepth));
        else
            cursor.insertBlock(LineFormat(line.quoteDepth), QTextCharFormat());
        first = false;
        for (const ForumRun& run : line.runs) {
            if (run.picture >= 0)
                cursor.insertImage(pictures[static_cast<std::size_t>(run.picture)]);
            else
                cursor.insertText(
                    text.mid(static_cast<qsizetype>(run.from), static_cast<qsizetype>(run.length)),
                    RunFormat(run));
        }
    }
    if (cut) {
        QTextCharFormat note;
        note.setFontItalic(true);
        cursor.insertBlock(QTextBlockFormat(), note);
        cursor.insertText(QStringLiteral("… Die Vorschau zeigt die ersten %1 Zeichen.")
                              .arg(QLocale(QLocale::German).toString(kPreviewLength)),
                          note);
    }
    // Where the reader was, not back at the top at every keystroke.
    const int scrolled = verticalScrollBar()->value();
    QTextDocument* before = shown_;
    setDocument(document);
    shown_ = document;
    delete before;
    verticalScrollBar()->setValue(scrolled);
}

} // namespace morvane
