/*
 * Carries window and dialog sizes between Qt and the settings struct, and the struct to and from
 * its file. The setters and KeepWindowSize alter a copy; KeepSettings compares it with the kept
 * settings and alone writes the file. In every size here 0 means none was kept.
 */
#include "app/program_settings.h"

#include "app/main_window.h"
#include "widgets/message_box.h"
#include "widgets/widget_text.h"

#include <QWidget>

namespace morvane {
namespace {

// Anything outside 1 to kMaxWindowExtent becomes 0, so the -1 of a default QSize is stored as not
// kept.
int Extent(int pixels) {
    return pixels >= 1 && pixels <= kMaxWindowExtent ? pixels : 0;
}

} // namespace

ProgramSettings LoadProgramSettings(QWidget* parent) {
    const SettingsLoad loaded = LoadSettings();
    if (loaded.refused)
        ShowMessage(parent, QStringLiteral("Fehler"),
                    QStringLiteral("Die Datei %1 ist zu groß oder beschädigt und wurde nicht gelesen.\n"
                                   "Fenstergröße und Rechtschreibprüfung beginnen wie beim ersten Start; die "
                                   "Datei wird ersetzt, sobald sich eine Einstellung ändert.")
                        .arg(ToWidgetText(kSettingsFileName)));
    return loaded.settings;
}

void ShowWithKeptSize(QWidget& window, const ProgramSettings& settings) {
    // Each side falls back by itself: 800 and 0 open a window 800 wide and kMainWindowHeight high.
    // Resizing comes before showMaximized(), so that leaving the maximized state returns to this
    // size.
    if (settings.windowWidth > 0 || settings.windowHeight > 0)
        window.resize(settings.windowWidth > 0 ? settings.windowWidth : kMainWindowWidth,
                      settings.windowHeight > 0 ? settings.windowHeight : kMainWindowHeight);
    if (settings.windowMaximized)
        window.showMaximized();
    else
        window.show();
}

void KeepSettings(QWidget* parent, ProgramSettings& kept, const ProgramSettings& changed) {
    if (changed == kept)
        return;
    // Taken over before the save, so that a failed write still leaves the setting in force for
    // this run; the same values passed again return above, without another attempt or box.
    kept = changed;
    const SaveResult saved = SaveSettings(changed);
    if (!saved.ok)
        ShowMessage(parent, QStringLiteral("Fehler"),
                    QStringLiteral("Die Einstellungen konnten nicht gespeichert werden (%1).\n")
                            .arg(ToWidgetText(kSettingsFileName)) +
                        ToWidgetText(saved.reason));
}

void KeepWindowSize(QWidget& window, ProgramSettings& kept) {
    const bool maximized = window.isMaximized();
    QSize size = maximized ? window.normalGeometry().size() : window.size();
    if (!size.isValid() || size.isEmpty())
        size = window.size();
    ProgramSettings changed = kept;
    // The first size is no news: a file that never had a size gets none.
    const bool firstSize = size == QSize(kMainWindowWidth, kMainWindowHeight);
    // Width 0 stands for a file without a size. Once a width is kept, going back to the first size
    // is recorded as well.
    if (!(firstSize && changed.windowWidth == 0)) {
        changed.windowWidth = Extent(size.width());
        changed.windowHeight = Extent(size.height());
    }
    changed.windowMaximized = maximized;
    KeepSettings(&window, kept, changed);
}

QSize MailGroupDialogSize(const ProgramSettings& settings) {
    return {settings.mailGroupDialogWidth, settings.mailGroupDialogHeight};
}

QSize SentMessagesDialogSize(const ProgramSettings& settings) {
    return {settings.sentMessagesDialogWidth, settings.sentMessagesDialogHeight};
}

void SetMailGroupDialogSize(ProgramSettings& settings, QSize size) {
    settings.mailGroupDialogWidth = Extent(size.width());
    settings.mailGroupDialogHeight = Extent(size.height());
}

void SetSentMessagesDialogSize(ProgramSettings& settings, QSize size) {
    settings.sentMessagesDialogWidth = Extent(size.width());
    settings.sentMessagesDialogHeight = Extent(size.height());
}

} // namespace morvane
