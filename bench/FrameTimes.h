// FrameTimes.h — the frame-time counters the play and menu benchmarks share.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// Sorts the frame times (milliseconds) and reports their median, p99 and worst as median_ms, p99_ms
// and max_ms. There is at least one sample.
inline void FrameTimeCounters(benchmark::State& state, std::vector<double>& samples) {
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) {
        return samples[std::min(samples.size() - 1, size_t(q * double(samples.size())))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = samples.back();
}
