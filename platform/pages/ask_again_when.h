// How a page waits for something that a quick look can tell has come, such as its turn at a throttle.
#pragma once

#include "platform/http/ask_again.h"

#include <functional>

namespace vellum::pages {

// Raised as http::AskAgainLater is. For a request of a new visitor, which has no earlier requests to wait for, the
// session store keeps what the request made, and asks `worthAsking` each time the listener asks again: until it holds,
// the page is not run again, and the request only waits on. For any thread.
struct AskAgainWhen : http::AskAgainLater
{
    std::function<bool()> worthAsking;
};

} // namespace vellum::pages
