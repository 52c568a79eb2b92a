// A module for the loader's tests: one entry, whose answer shows that the
// loaded code runs.
extern "C" __attribute__((visibility("default"))) int morvane_test_entry_1() {
    return 42;
}
