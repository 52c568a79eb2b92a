// German spell checking of "Betreff" and "Nachricht": where the dictionary
// is looked for, the menu item "Rechtschreibprüfung" that turns it on and
// off (remembered in the settings file), and the personal word list that
// keeps the words added from a context menu.
//
// Without a German dictionary the menu item is greyed and says why; nothing
// else changes.
#pragma once

#include "text/text_operations.h"

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct Program;

inline constexpr std::string_view kSpellCheckText = "Rechtschreibpr\xFC"
                                                    "fung";
inline constexpr std::string_view kNoDictionaryText = "Rechtschreibpr\xFC"
                                                      "fung (kein deutsches W\xF6rterbuch)";
inline constexpr std::string_view kAddWordText = "Zum W\xF6rterbuch hinzuf\xFCgen";

// Where Debian's dictionary packages put their files, in the order looked at.
std::vector<std::string> StandardDictionaryFolders();

// The program's part of spell checking.
struct SpellingState {
    bool dictionaryFound = false;
    std::string wordListPath;          // fixed at start-up
    std::vector<std::string> ownWords; // as the word list file holds them
    bool setWordListAside = false;     // it could not be read: move it before the first save
};

// Looks for the dictionary in program.dictionaryFolders, reads the word list
// (a "Fehler" box when it is refused), checks subject and message, and sets
// the menu item from program.settings.
void StartSpellChecking(Program& program);

// The menu item was chosen: turns checking over and remembers it.
void ToggleSpellChecking(Program& program);

// Keeps the words added from a context menu since the last call in the word
// list file; a failed save says so in a box.
void KeepAddedWords(Program& program);

} // namespace morvane
