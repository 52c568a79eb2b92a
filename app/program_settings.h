// The settings file seen from the program: read once at start-up, written
// when a setting changes (spell checking) and when the window closes (its
// size), and only then, so a run that changes nothing writes nothing.
#pragma once

#include "storage/settings_file.h"

namespace morvane {

struct Program;

// Reads the settings into program.settings; a refused file says so in a
// "Fehler" box and leaves the defaults.
void LoadProgramSettings(Program& program);

// Gives the main window the size and state it had when it was last closed.
void RestoreMainWindowSize(const ProgramSettings& settings);

// Takes the changed settings and writes them when they differ from the
// file; a failed save says so in a box.
void KeepSettings(Program& program, const ProgramSettings& changed);

// The window is closing: keeps its size and whether it is maximized.
void KeepMainWindowSize(Program& program);

} // namespace morvane
