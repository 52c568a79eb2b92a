// Checks of a dialog's layout as the user sees it, whatever the font.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QSize>
#include <string>
#include <vector>

class QWidget;

namespace morvane::test {

// Every visible label, button, header title and one-line field of the window
// that its own size hint does not fit, each named; empty when nothing is cut
// off.
std::vector<std::string> ClippedTexts(const QWidget* window);

// What is wrong with the mnemonics of the window's visible buttons and of
// its labels that name a field: one without a mnemonic, a button whose
// accessible name is not its text as it reads, and two that share a letter;
// empty when nothing is.
std::vector<std::string> MnemonicFaults(const QWidget* window);

// The objectNames of the window's controls in the order Tab visits them,
// starting at `first`, once round.
std::vector<std::string> TabOrder(const QWidget* first);

// The size a window given `geometry` (from saveGeometry()) takes.
QSize SizeIn(const QByteArray& geometry);

// The application's font scaled for the life of the object, for windows made
// meanwhile (as a user's larger system font would).
class ScaledApplicationFont {
  public:
    explicit ScaledApplicationFont(double factor);
    ~ScaledApplicationFont();
    ScaledApplicationFont(const ScaledApplicationFont&) = delete;
    ScaledApplicationFont& operator=(const ScaledApplicationFont&) = delete;

  private:
    QFont previous_;
};

} // namespace morvane::test
