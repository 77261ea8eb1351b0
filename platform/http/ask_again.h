// How a handler puts its request aside while it waits for its turn, so that the wait holds none of the threads that
// other requests need.
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace vellum::http {

// Raised by a handler whose request has to wait for something that others hold. The listener keeps the request, with
// no thread, and calls the handler with it once more after `delay`; the request's `arrived` says since when it waits.
// It is no std::exception, so that no handler takes it for a failure on its way out.
struct AskAgainLater
{
    std::chrono::milliseconds delay;

    // For one that has waited in a line since `since`: soon at first, in case the turn comes quickly, and then less
    // and less often. Those at the front are asked more often than those behind them, since the turn that comes free
    // is theirs, and one that has only just come to the front should not sleep through it.
    static AskAgainLater InLine(std::chrono::steady_clock::time_point since, bool atFront)
    {
        using namespace std::chrono_literals;
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since);
        return {std::clamp<std::chrono::milliseconds>(waited / 4, 2ms, atFront ? 20ms : 100ms)};
    }
};

// For a caller that no listener asks again, such as a tool or a test: runs `work` until it stops asking to be asked
// again, sleeping on this thread for the delays that it asks for.
template <typename Work>
auto WaitingHere(Work work)
{
    for (;;) {
        try {
            return work();
        } catch (const AskAgainLater& later) {
            std::this_thread::sleep_for(later.delay);
        }
    }
}

} // namespace vellum::http
