// Morvane Messenger: composes one message and delivers it to every recipient
// through the game's mail script. Takes no arguments; always exits with 0.
#include "app/program.h"

int main() {
    return morvane::RunProgram();
}
