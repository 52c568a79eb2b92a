// A shared module that is not the program's transport: it has no entry.
extern "C" int morvane_something_else() {
    return 1;
}
