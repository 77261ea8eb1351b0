/*
 * Gathers benchmarks by name as their namespace-scope objects are constructed, and times work on a
 * clock that never runs backwards.
 */
#include "bench/benchmark.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace vellum::bench {

Benchmark::Benchmark(const char* name, std::function<Figure()> measure)
{
    All().emplace(name, std::move(measure));
}

std::map<QString, std::function<Figure()>>& Benchmark::All()
{
    // Created on the first call, so registration works whatever order the source files are
    // initialised in.
    static std::map<QString, std::function<Figure()>> all;
    return all;
}

double TimeMs(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double MedianMs(int runs, const std::function<double()>& run)
{
    std::vector<double> times(static_cast<size_t>(runs));
    std::ranges::generate(times, run);
    std::ranges::sort(times);
    // The upper middle for an even count: of 4 runs, the third fastest. `runs` must be at least 1.
    return times[times.size() / 2];
}

} // namespace vellum::bench
