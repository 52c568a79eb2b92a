#include "app/program_settings.h"

#include "app/main_window.h"
#include "dialogs/dialog_geometry.h"
#include "widgets/message_box.h"
#include "widgets/widget_text.h"

#include <QWidget>

namespace morvane {
namespace {

QString RefusedText(SettingsRefusal refused) {
    const bool old = refused == SettingsRefusal::OldSettingsFile;
    return QStringLiteral("Die Datei %1 ist zu groß oder beschädigt und wurde nicht gelesen.\n"
                          "Fenstergröße und Rechtschreibprüfung beginnen wie beim ersten Start; %2")
        .arg(ToWidgetText(old ? kOldSettingsFileName : kSettingsFileName),
             old ? QStringLiteral(
                       "sie werden in der Datei %1 gespeichert, sobald sich eine Einstellung ändert.")
                       .arg(ToWidgetText(kSettingsFileName))
                 : QStringLiteral("die Datei bleibt unverändert, und Einstellungen werden erst wieder "
                                  "gespeichert, wenn sie gelöscht ist."));
}

bool AtFirstSize(const QWidget& window) {
    QSize size = window.normalGeometry().size();
    if (!size.isValid() || size.isEmpty())
        size = window.size();
    return !window.isMaximized() && size == QSize(kMainWindowWidth, kMainWindowHeight);
}

} // namespace

void SettingsKeeper::Load(QWidget* parent) {
    const SettingsLoad loaded = LoadSettings();
    kept_ = loaded.settings;
    writable_ = loaded.refused != SettingsRefusal::SettingsFile;
    takenOver_ = loaded.takenOver;
    unsaved_ = takenOver_.has_value();
    if (takenOver_) {
        kept_.mailGroupDialogGeometry =
            DialogGeometryOfSize({takenOver_->mailGroupDialogWidth, takenOver_->mailGroupDialogHeight});
        kept_.sentMessagesDialogGeometry =
            DialogGeometryOfSize({takenOver_->sentMessagesDialogWidth, takenOver_->sentMessagesDialogHeight});
    }
    if (loaded.refused != SettingsRefusal::None)
        ShowMessage(parent, QStringLiteral("Fehler"), RefusedText(loaded.refused));
}

void SettingsKeeper::ShowWindow(QWidget& window) {
    window_ = &window;
    if (!kept_.mainWindowGeometry.isEmpty() && window.restoreGeometry(kept_.mainWindowGeometry)) {
        window.show();
        // What Qt made of it (kept on the screen, below its title bar) is no
        // change of the user's.
        shownGeometry_ = window.saveGeometry();
        return;
    }
    if (takenOver_ && (takenOver_->windowWidth > 0 || takenOver_->windowHeight > 0))
        window.resize(takenOver_->windowWidth > 0 ? takenOver_->windowWidth : kMainWindowWidth,
                      takenOver_->windowHeight > 0 ? takenOver_->windowHeight : kMainWindowHeight);
    if (takenOver_ && takenOver_->windowMaximized)
        window.showMaximized();
    else
        window.show();
}

void SettingsKeeper::Keep(QWidget* parent, ProgramSettings changed) {
    if (!writable_)
        return;
    // The taken-over size is the window's until the file first holds it.
    if (takenOver_ && window_)
        changed.mainWindowGeometry = window_->saveGeometry();
    if (changed == kept_ && !unsaved_)
        return;
    kept_ = changed;
    const SaveResult saved = SaveSettings(changed);
    unsaved_ = !saved.ok;
    if (saved.ok) {
        takenOver_.reset();
        failureTold_ = false;
        return;
    }
    if (failureTold_)
        return;
    failureTold_ = true;
    ShowMessage(parent, QStringLiteral("Fehler"),
                QStringLiteral("Die Einstellungen konnten nicht gespeichert werden (%1).\n")
                        .arg(ToWidgetText(kSettingsFileName)) +
                    ToWidgetText(saved.reason));
}

void SettingsKeeper::KeepWindow(QWidget& window) {
    ProgramSettings changed = kept_;
    const QByteArray geometry = window.saveGeometry();
    if (shownGeometry_.isEmpty() ? !AtFirstSize(window) : geometry != shownGeometry_)
        changed.mainWindowGeometry = geometry;
    Keep(&window, changed);
}

} // namespace morvane
