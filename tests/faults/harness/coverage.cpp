#include "tests/faults/harness/coverage.h"

#include <cstdint>

namespace {

constexpr std::uintptr_t EdgeSlots = 1 << 22;

bool g_reached[EdgeSlots];
int g_edges = 0;
thread_local bool t_watching = false;
thread_local std::uintptr_t t_previous = 0;

} // namespace

// The compiler calls this at the start of every basic block, so it must call nothing itself.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" __attribute__((no_sanitize("address", "undefined"))) void __sanitizer_cov_trace_pc()
{
    if (!t_watching)
        return;
    const auto block = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)) * 0x9E3779B97F4A7C15 >> 32;
    bool& reached = g_reached[(block ^ t_previous) % EdgeSlots];
    t_previous = block >> 1;
    g_edges += reached ? 0 : 1;
    reached = true;
}

namespace vellum::test {

bool ReachesNewCode(const std::function<void()>& work)
{
    const int before = g_edges;
    t_watching = true;
    work();
    t_watching = false;
    return g_edges > before;
}

int EdgesReached()
{
    return g_edges;
}

} // namespace vellum::test
