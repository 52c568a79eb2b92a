// The settings file seen from the program: read once at start-up, written
// when a setting changes (spell checking, a dialog's geometry) and when the
// window closes (its geometry), and only then, so a run that changes
// nothing writes nothing.
//
// A settings file that is refused is told of in a "Fehler" box and is not
// written over in that run; the settings start as at the first start. A
// failed save says so in a box once; later failures stay quiet until a save
// succeeds again, and every later change or close tries again. The sizes of
// settings.cfg, taken over while there is no settings file yet, are given to
// the windows and go into the file at its first save, which the window's
// close makes in any case.
#pragma once

#include "storage/settings_file.h"

#include <optional>

class QWidget;

namespace morvane {

class SettingsKeeper {
  public:
    // Reads the settings file (or takes the old one over); a refused file
    // says so in a box over `parent`.
    void Load(QWidget* parent);

    // The settings as the file holds them, or will at the next save.
    const ProgramSettings& Values() const { return kept_; }

    // Gives the window the state (position, size, maximized) it had when it
    // was last closed, and shows it.
    void ShowWindow(QWidget& window);

    // Writes `changed` when it differs from what is kept, which then holds
    // it; a failed save says so in a box over `parent`.
    void Keep(QWidget* parent, ProgramSettings changed);

    // The window is closing: keeps its state when it changed since it was
    // shown (a window that was never given one: when it is maximized or not
    // at its first size).
    void KeepWindow(QWidget& window);

  private:
    ProgramSettings kept_;
    std::optional<OldSettings> takenOver_; // until the first save succeeds
    QWidget* window_ = nullptr;            // shown by ShowWindow
    QByteArray shownGeometry_;             // the window's, once restored; empty when it had none
    bool writable_ = true;                 // false: the file was refused
    bool unsaved_ = false;                 // the file lacks kept_: taken over, or its last save failed
    bool failureTold_ = false;
};

} // namespace morvane
