// How the result of an event request is laid out, and how long one of its events was active.
#pragma once

#include "platform/core/field.h"

#include <chrono>

namespace vellum::client {

enum EventField { TagField = 0, StartField = 1, EndField = 2, AcknowledgedField = 3 };

// An event without an end counts until `now`, one without a start not at all. Negative when it ends before it starts.
inline std::chrono::seconds TimeActive(Time start, Time end, Time now)
{
    using std::chrono::seconds;
    return start == NullTime ? seconds(0) : floor<seconds>(end == NullTime ? now : end) - floor<seconds>(start);
}

} // namespace vellum::client
