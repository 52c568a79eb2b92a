/*
 * Finds the largest of a list of figures and reads the process's CPU clock as fractional
 * milliseconds: 2 s and 500,000 ns give 2000.5.
 */
#include "bench/support/bench_figures.h"

#include <time.h>

namespace morvane::bench {

double Worst(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double ProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace morvane::bench
