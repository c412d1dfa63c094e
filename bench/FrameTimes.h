#pragma once
// The times a benchmark measures, in milliseconds, and how the frame benchmarks report theirs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The value at the fraction `p` (0 to 1) of the sorted values, by the nearest rank; 0 when there are
// none.
inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(std::lround(p * double(values.size() - 1))));
    return values[index];
}

// The frames' count, their median, 99th percentile and worst.
inline void reportFrames(benchmark::State& state, const std::vector<double>& frames) {
    state.counters["frames"] = double(frames.size());
    state.counters["p50_ms"] = percentile(frames, 0.50);
    state.counters["p99_ms"] = percentile(frames, 0.99);
    state.counters["max_ms"] = percentile(frames, 1.0);
}
