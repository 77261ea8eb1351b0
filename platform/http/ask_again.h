// How a handler puts its request aside while it waits for its turn, so that the wait holds none of the threads that
// other requests need.
#pragma once

#include <chrono>

namespace vellum::http {

// Raised by a handler whose request has to wait for something that others hold. The listener keeps the request, with
// no thread, and calls the handler with it once more after `delay`; the request's `arrived` says since when it waits.
// It is no std::exception, so that no handler takes it for a failure on its way out.
struct AskAgainLater
{
    std::chrono::milliseconds delay;
};

} // namespace vellum::http
