#include "app/program_settings.h"

#include "app/main_window.h"
#include "app/program.h"
#include "platform/toolkit.h"

namespace morvane {

void LoadProgramSettings(Program& program) {
    const SettingsLoad loaded = LoadSettings();
    program.settings = loaded.settings;
    if (loaded.refused)
        ShowMessageBox("Fehler", "Die Datei " + Text(kSettingsFileName) +
                                     " ist zu gro\xDF oder besch\xE4"
                                     "digt und wurde nicht gelesen.\n"
                                     "Fenstergr\xF6\xDF"
                                     "e und Rechtschreibpr\xFC"
                                     "fung beginnen wie beim ersten Start; die Datei wird ersetzt, "
                                     "sobald sich eine Einstellung \xE4ndert.");
}

void RestoreMainWindowSize(const ProgramSettings& settings) {
    if (settings.windowWidth == 0 && !settings.windowMaximized)
        return;
    SetWindowSize(kMainWindow, {settings.windowWidth > 0 ? settings.windowWidth : kMainWindowWidth,
                                settings.windowHeight > 0 ? settings.windowHeight : kMainWindowHeight,
                                settings.windowMaximized});
}

void KeepSettings(Program& program, const ProgramSettings& changed) {
    if (changed == program.settings)
        return;
    program.settings = changed;
    const SaveResult saved = SaveSettings(changed);
    if (!saved.ok)
        ShowMessageBox("Fehler", "Die Einstellungen konnten nicht gespeichert werden (" +
                                     Text(kSettingsFileName) + ").\n" + saved.reason);
}

void KeepMainWindowSize(Program& program) {
    if (!IsWindowOpen(kMainWindow))
        return;
    const WindowSize size = GetWindowSize(kMainWindow);
    ProgramSettings changed = program.settings;
    // The first size is no news: a file that never had a size gets none.
    const bool firstSize = size.width == kMainWindowWidth && size.height == kMainWindowHeight;
    if (!(firstSize && changed.windowWidth == 0)) {
        changed.windowWidth = size.width;
        changed.windowHeight = size.height;
    }
    changed.windowMaximized = size.maximized;
    KeepSettings(program, changed);
}

} // namespace morvane
