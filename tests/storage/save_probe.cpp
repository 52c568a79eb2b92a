// Saves one file in the working folder as the program saves its files, for
// the test of what survives a power cut: save_probe <name> <bytes>. Prints
// "gespeichert" once the save has returned, or the reason it failed.
#include "storage/save_file.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const morvane::SaveResult saved = morvane::SaveFileImage(argv[1], {{}, argv[2]}, /*ownerOnly=*/true);
    std::printf("%s\n", saved.ok ? "gespeichert" : saved.reason.c_str());
    return saved.ok ? 0 : 1;
}
