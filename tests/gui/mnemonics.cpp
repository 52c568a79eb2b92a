/*
 * Gathers the Alt letters of a window's controls and reports those used more than once.
 * MnemonicClashes filters the map that Mnemonics builds, which takes each letter from MnemonicOf;
 * the controls are read afresh on each call.
 */
#include "mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>

namespace morvane::test {

QChar MnemonicOf(const QString& text) {
    // Stopping one short of the end keeps at(i + 1) in range: an empty text or a lone '&' at the
    // end gives no letter.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            // Skips the second '&' too; otherwise "R&&D" would give 'd'.
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return {};
}

std::map<QChar, std::vector<QString>> Mnemonics(const QWidget* window) {
    std::map<QChar, std::vector<QString>> letters;
    const auto note = [&letters](const QString& text) {
        if (const QChar letter = MnemonicOf(text); !letter.isNull())
            letters[letter].push_back(text);
    };
    // isVisibleTo also holds while the window itself is not shown yet.
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() && label->isVisibleTo(window))
            note(label->text());
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(window))
            note(button->text());
    for (const QTabBar* tabs : window->findChildren<QTabBar*>())
        if (tabs->isVisibleTo(window))
            for (int i = 0; i < tabs->count(); ++i)
                note(tabs->tabText(i));
    for (const QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (const QAction* title : bar->actions())
            note(title->text());
    return letters;
}

std::vector<QString> MnemonicClashes(const QWidget* window) {
    std::vector<QString> clashes;
    // The map is sorted, so clashes come out in letter order.
    for (const auto& [letter, texts] : Mnemonics(window)) {
        if (texts.size() < 2)
            continue;
        QString clash = QString(letter) + QStringLiteral(":");
        for (const QString& text : texts)
            clash += (clash.endsWith(QLatin1Char(':')) ? QStringLiteral(" ") : QStringLiteral(", ")) + text;
        clashes.push_back(clash);
    }
    return clashes;
}

} // namespace morvane::test
