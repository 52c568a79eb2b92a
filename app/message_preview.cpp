#include "app/message_preview.h"

#include "app/compose_toolbar.h"
#include "mail/signature_block.h"
#include "text/forum_markup.h"
#include "widgets/message_edit.h"
#include "widgets/widget_text.h"

#include <QLocale>
#include <QScrollBar>
#include <QUrl>

namespace morvane {
namespace {

std::u16string_view View(const QString& text) {
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

std::u16string Utf16(const QString& text) {
    return std::u16string(View(text));
}

} // namespace

MessagePreview::MessagePreview(MessageEdit& message, QWidget* parent)
    : QTextBrowser(parent), message_(message) {
    setObjectName(QStringLiteral("messagePreview"));
    setAccessibleName(QStringLiteral("Vorschau"));
    setOpenLinks(false);
    setTabChangesFocus(true);
    // The toolbar's pictures, by the names the HTML gives them.
    for (const EmoticonPicture& picture : EmoticonPictures()) {
        const QString name = QStringLiteral("emoticon:%1").arg(picture.image);
        document()->addResource(QTextDocument::ImageResource, QUrl(name), ToolbarImage(picture.image));
        pictures_.push_back({Utf16(picture.code), Utf16(name)});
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

void MessagePreview::showNow() {
    refresh_.stop();
    stale_ = false;
    QString text = TypedText(message_);
    const bool cut = text.size() > kPreviewLength;
    if (cut)
        text.truncate(kPreviewLength);
    else if (!signature_.isEmpty())
        text += ToWidgetText(kSignatureSeparator) + signature_;
    QString html = QString::fromStdU16String(ForumPreviewHtml(View(text), pictures_));
    if (cut)
        html.replace(QStringLiteral("</body>"),
                     QStringLiteral("<p><i>… Die Vorschau zeigt die ersten %1 Zeichen.</i></p></body>")
                         .arg(QLocale(QLocale::German).toString(kPreviewLength)));
    // Where the reader was, not back at the top at every keystroke.
    const int scrolled = verticalScrollBar()->value();
    setHtml(html);
    verticalScrollBar()->setValue(scrolled);
}

} // namespace morvane
