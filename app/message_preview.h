// "Vorschau": the message as the game's forum will show it to the tribe,
// beside "Nachricht", read only. [b], [i], [u] and [quote] show as bold,
// italic, underlined text and quote blocks, the emoticon codes as the
// toolbar's pictures, the signature block below, and everything else as
// typed (text/forum_markup.h). It is made as a document of its own, never
// from HTML: nothing typed can be taken for markup.
//
// It follows every edit of the message while it is shown, and costs nothing
// while it is hidden. A long message never holds the window up: up to
// kPreviewQuickLength characters the preview follows each keystroke; a
// longer one is shown once the typing pauses, and at most its first
// kPreviewLength characters, which the preview then says. The message
// itself is only read.
#pragma once

#include <QImage>
#include <QTextBrowser>
#include <QTimer>

#include <string>
#include <vector>

class QTextDocument;

namespace morvane {

class MessageEdit;

class MessagePreview : public QTextBrowser {
    Q_OBJECT

  public:
    // Shows `message`, which outlives the preview.
    explicit MessagePreview(MessageEdit& message, QWidget* parent = nullptr);
    ~MessagePreview() override;

    // The profile's signature, as a widget shows it; its block goes below.
    void setSignature(const QString& signature);

    static constexpr qsizetype kPreviewQuickLength = 32 * 1024;
    static constexpr qsizetype kPreviewLength = 128 * 1024;
    // How long the typing in a longer message must pause.
    static constexpr int kPauseMs = 300;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showSoon();
    void showNow();

    struct Picture {
        QString name; // as the document knows it
        QImage image;
    };

    MessageEdit& message_;
    QString signature_;
    std::vector<std::u16string> codes_; // the emoticons', in the order of pictures_
    std::vector<Picture> pictures_;
    QTextDocument* shown_ = nullptr; // made by showNow; a child of the preview
    QTimer refresh_;
    bool stale_ = true; // the message changed since it was last shown
};

} // namespace morvane
