// What a window offers to Alt with a letter, as a keyboard user meets it.
#pragma once

#include <QChar>
#include <QString>

#include <map>
#include <vector>

class QWidget;

namespace morvane::test {

// The underlined letter of a text ("Em&pfänger" gives 'p'), in lower case;
// a null QChar for none ("&&" is a plain '&').
QChar MnemonicOf(const QString& text);

// Each letter a window's visible controls underline (labels with a buddy,
// buttons, tabs, the menu bar's titles), lower case, with the texts that
// underline it.
std::map<QChar, std::vector<QString>> Mnemonics(const QWidget* window);

// The letters that more than one control of the window underlines, each
// with those texts, as "e: &Empfänger, &Einstellungen"; empty when none
// clash.
std::vector<QString> MnemonicClashes(const QWidget* window);

} // namespace morvane::test
