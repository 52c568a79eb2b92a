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

} // namespace morvane::bench
