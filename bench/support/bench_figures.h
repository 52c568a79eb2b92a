// The figures every benchmark reports: the median and the worst of its
// rounds, and the processor time it used, which on a machine shared with
// other work says more than the wall clock (that also counts the time
// others had the processor).
#pragma once

#include <algorithm>
#include <vector>

namespace morvane::bench {

// The middle value (of an even count, the upper of the two middle ones);
// zero when there is none.
template <typename T> T Median(std::vector<T> values) {
    if (values.empty())
        return T{};
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The largest value; zero when there is none.
double Worst(const std::vector<double>& values);

// Processor time of the whole process so far, in milliseconds.
double ProcessorMs();

// One line of figures: what was timed, the median and worst wall time and
// the median processor time of its rounds, and, for a target above zero,
// whether the median met it.
void PrintFigures(const char* what, const std::vector<double>& ms, const std::vector<double>& cpuMs,
                  double target);

} // namespace morvane::bench
