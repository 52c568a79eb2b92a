// The settings file seen from the program: read once at start-up, written
// when a setting changes (spell checking, a dialog's size) and when the
// window closes (its size), and only then, so a run that changes nothing
// writes nothing.
#pragma once

#include "storage/settings_file.h"

#include <QSize>

class QWidget;

namespace morvane {

// Reads the settings file; a refused file says so in a "Fehler" box over
// `parent` and gives the defaults.
ProgramSettings LoadProgramSettings(QWidget* parent);

// Gives the window the size and state it had when it was last closed, and
// shows it.
void ShowWithKeptSize(QWidget& window, const ProgramSettings& settings);

// Writes `changed` when it differs from `kept`, which then holds it; a
// failed save says so in a box over `parent`.
void KeepSettings(QWidget* parent, ProgramSettings& kept, const ProgramSettings& changed);

// The window is closing: its size (the one it returns to from maximized)
// and whether it is maximized.
void KeepWindowSize(QWidget& window, ProgramSettings& kept);

// A dialog's remembered size; empty when none was kept.
QSize MailGroupDialogSize(const ProgramSettings& settings);
QSize SentMessagesDialogSize(const ProgramSettings& settings);
void SetMailGroupDialogSize(ProgramSettings& settings, QSize size);
void SetSentMessagesDialogSize(ProgramSettings& settings, QSize size);

} // namespace morvane
