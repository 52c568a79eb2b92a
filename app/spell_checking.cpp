/*
 * Connects the spell checker to the subject and message fields, the menu action and the personal
 * word list on disk. The constructor only wires signals; Start then looks for a dictionary and, if
 * there is one, loads the user's words before handing both fields to the checker. From then on a
 * click on the action switches checking, and each word the checker reports as added goes into
 * ownWords_ and out to the file.
 */
#include "app/spell_checking.h"

#include "app/set_aside_once.h"
#include "storage/data_folder.h"
#include "storage/word_list_file.h"
#include "widgets/line_field.h"
#include "widgets/message_box.h"
#include "widgets/message_edit.h"
#include "widgets/widget_text.h"

#include <QAction>

#include <algorithm>

namespace morvane {
namespace {

QString WordListFileName() {
    return QString::fromLatin1(kWordListFileName.data(), static_cast<qsizetype>(kWordListFileName.size()));
}

} // namespace

SpellChecking::SpellChecking(LineField& subject, MessageEdit& message, QAction& toggle, QObject* parent)
    : QObject(parent), checker_(QStringLiteral("Zum Wörterbuch hinzufügen")), message_(message),
      subject_(subject), toggle_(toggle) {
    toggle_.setCheckable(true);
    // No dictionary has been looked for yet, so the action starts greyed and stays so until Start
    // finds one.
    ShowActionState();
    // triggered comes only from the user's activation, not from setChecked, so ShowActionState can
    // set the check mark without emitting turned.
    connect(&toggle_, &QAction::triggered, this, [this](bool checked) {
        if (!dictionaryFound_)
            return;
        checker_.setOn(checked);
        emit turned(checked);
    });
    connect(&checker_, &SpellChecker::wordAdded, this, &SpellChecking::KeepAddedWord);
}

void SpellChecking::Start(const std::vector<std::string>& dictionaryFolders, bool on,
                          const QStringList& ignoredPieces) {
    dictionaryFound_ = checker_.findDictionary(dictionaryFolders);
    checker_.setOn(on);
    ShowActionState();
    if (!dictionaryFound_)
        return;
    LoadOwnWords();
    checker_.setIgnoredPieces(ignoredPieces);
    checker_.check(&subject_);
    checker_.check(&message_);
}

void SpellChecking::ShowActionState() {
    if (!dictionaryFound_) {
        toggle_.setText(QStringLiteral("&Rechtschreibprüfung (kein deutsches Wörterbuch)"));
        toggle_.setChecked(false);
        toggle_.setEnabled(false);
        return;
    }
    toggle_.setText(QStringLiteral("&Rechtschreibprüfung"));
    toggle_.setChecked(checker_.isOn());
    toggle_.setEnabled(true);
}

void SpellChecking::LoadOwnWords() {
    wordListPath_ = PathInWorkingFolder(kWordListFileName);
    WordListLoad loaded = LoadWordList(wordListPath_);
    if (loaded.refused) {
        checker_.setOwnWords({});
        // The refused file stays in place for now; ownWords_ stays empty, so the next save writes
        // only words added since.
        setWordListAside_ = true;
        ShowMessage(
            message_.window(), QStringLiteral("Fehler"),
            QStringLiteral("Die Datei ") + WordListFileName() +
                QStringLiteral(" (deine Wörter für die Rechtschreibprüfung) ist zu groß oder beschädigt "
                               "und wurde nicht gelesen; sie bleibt erhalten.\n"
                               "Sobald du ein Wort hinzufügst, wird sie als ") +
                WordListFileName() + QStringLiteral(".unlesbar beiseitegelegt."));
        return;
    }
    ownWords_ = std::move(loaded.words);
    QStringList words;
    for (const std::string& word : ownWords_)
        words << QString::fromStdString(word);
    checker_.setOwnWords(words);
}

void SpellChecking::KeepAddedWord(const QString& word) {
    const std::string utf8 = word.toStdString();
    // A word already listed is not stored twice, yet the save below still runs. A word whose save
    // failed stays in ownWords_, so the next successful save writes it too.
    if (std::find(ownWords_.begin(), ownWords_.end(), utf8) == ownWords_.end())
        ownWords_.push_back(utf8);
    // Must come before the save: if the move fails, nothing is written over the refused file, and
    // the next added word tries again.
    SaveResult saved = SetAsideOnce(wordListPath_, setWordListAside_);
    if (saved.ok)
        saved = SaveWordList(wordListPath_, ownWords_);
    if (!saved.ok)
        ShowMessage(message_.window(), QStringLiteral("Fehler"),
                    QStringLiteral("Das Wort gilt nur bis zum Ende dieser Sitzung: die Datei ") +
                        WordListFileName() + QStringLiteral(" konnte nicht gespeichert werden.\n") +
                        ToWidgetText(saved.reason));
}

} // namespace morvane
