#include "app/spell_checking.h"

#include "app/compose_toolbar.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/program_settings.h"
#include "app/set_aside_once.h"
#include "platform/toolkit.h"
#include "storage/data_folder.h"
#include "storage/word_list_file.h"

#include <algorithm>

namespace morvane {
namespace {

void ShowMenuItemState(const Program& program) {
    if (!program.spelling.dictionaryFound) {
        SetMenuItemText(kSpellCheckCommand, Text(kNoDictionaryText));
        SetMenuItemChecked(kSpellCheckCommand, false);
        EnableMenuItem(kSpellCheckCommand, false);
        return;
    }
    SetMenuItemText(kSpellCheckCommand, Text(kSpellCheckText));
    SetMenuItemChecked(kSpellCheckCommand, program.settings.spellChecking);
    EnableMenuItem(kSpellCheckCommand, true);
}

void LoadOwnWords(SpellingState& spelling) {
    spelling.wordListPath = PathInWorkingFolder(kWordListFileName);
    WordListLoad loaded = LoadWordList(spelling.wordListPath);
    if (loaded.refused) {
        SetOwnWords({});
        spelling.setWordListAside = true;
        ShowMessageBox("Fehler", "Die Datei " + Text(kWordListFileName) +
                                     " (deine W\xF6rter f\xFCr die Rechtschreibpr\xFC"
                                     "fung) ist zu gro\xDF oder besch\xE4"
                                     "digt und wurde nicht gelesen; sie bleibt erhalten.\n"
                                     "Sobald du ein Wort hinzuf\xFCgst, wird sie als " +
                                     Text(kWordListFileName) + ".unlesbar beiseitegelegt.");
        return;
    }
    spelling.ownWords = std::move(loaded.words);
    SetOwnWords(spelling.ownWords);
}

} // namespace

std::vector<std::string> StandardDictionaryFolders() {
    return {"/usr/share/hunspell", "/usr/share/myspell", "/usr/share/myspell/dicts"};
}

void StartSpellChecking(Program& program) {
    program.spelling.dictionaryFound = FindSpellDictionary(program.dictionaryFolders);
    ShowMenuItemState(program);
    if (!program.spelling.dictionaryFound)
        return;
    LoadOwnWords(program.spelling);
    SetSpellIgnoredPieces(ComposeInsertions());
    SetSpellChecking(program.settings.spellChecking);
    CheckSpelling(kSubjectField, Text(kAddWordText));
    CheckSpelling(kMessageArea, Text(kAddWordText));
}

void ToggleSpellChecking(Program& program) {
    if (!program.spelling.dictionaryFound)
        return;
    ProgramSettings changed = program.settings;
    changed.spellChecking = !changed.spellChecking;
    SetSpellChecking(changed.spellChecking);
    KeepSettings(program, changed);
    ShowMenuItemState(program);
}

void KeepAddedWords(Program& program) {
    const std::vector<std::string> added = TakeAddedWords();
    if (added.empty())
        return;
    SpellingState& spelling = program.spelling;
    for (const std::string& word : added)
        if (std::find(spelling.ownWords.begin(), spelling.ownWords.end(), word) == spelling.ownWords.end())
            spelling.ownWords.push_back(word);
    SaveResult saved = SetAsideOnce(spelling.wordListPath, spelling.setWordListAside);
    if (saved.ok)
        saved = SaveWordList(spelling.wordListPath, spelling.ownWords);
    if (!saved.ok)
        ShowMessageBox("Fehler", "Das Wort gilt nur bis zum Ende dieser Sitzung: die Datei " +
                                     Text(kWordListFileName) + " konnte nicht gespeichert werden.\n" +
                                     saved.reason);
}

} // namespace morvane
