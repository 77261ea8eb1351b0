// The stretch of time that the parameters of a trend or an alarm history ask for.
#pragma once

#include "archive/protocol/records.h"

namespace vellum::archive {

// Both ends belong to it.
struct TimeWindow
{
    Time start;
    Time end;
};

// "Start" and "End" hold where they are given; "Period" supplies the one that is blank; without either the end is now.
// `given` overrides `own` by name. Raises BadRequest for a value that cannot be read or an end before the start.
TimeWindow ReadTimeWindow(const std::vector<protocol::ParameterRecord>& own,
                          const std::vector<protocol::NamedValue>& given, Time now);

} // namespace vellum::archive
