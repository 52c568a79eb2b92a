// Morvane Messenger: composes one message and delivers it to every recipient
// through the game's mail script. Takes no arguments; exits with 0, or with 1
// when it could neither run in its folder nor hand over to the copy there.
#include "app/program.h"

#include <QApplication>

// The arguments are declared only for Windows' entry, which calls a main of
// this form (Qt renames it there).
int main(int, char**) {
    // The program takes no arguments, and Qt gets none either: no option of
    // Qt's (-platform, -style, ...) may change it.
    int argc = 1;
    char name[] = "morvane-messenger";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    return morvane::RunProgram();
}
