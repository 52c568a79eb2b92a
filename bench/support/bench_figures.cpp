#include "bench/support/bench_figures.h"

#include <cstdio>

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

void PrintFigures(const char* what, const std::vector<double>& ms, const std::vector<double>& cpuMs,
                  double target) {
    std::printf("  %-30s wall median %7.2f ms  worst %7.2f ms   processor median %7.2f ms  (%zu)", what,
                Median(ms), Worst(ms), Median(cpuMs), ms.size());
    if (target > 0)
        std::printf("   target %3.0f ms: %s", target, Median(ms) <= target ? "met" : "MISSED");
    std::printf("\n");
}

} // namespace morvane::bench
