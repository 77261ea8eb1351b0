/*
 * Works out the start and end of a query's time range from the parameters "Start", "End" and
 * "Period". A given value replaces the attribute's own of the same name, whatever the case of its
 * letters.
 */
#include "archive/server/time_window.h"

#include "archive/protocol/failure.h"
#include "archive/protocol/parameter_values.h"

#include <algorithm>

namespace vellum::archive {

using namespace protocol;

TimeWindow ReadTimeWindow(const std::vector<ParameterRecord>& own, const std::vector<NamedValue>& given, Time now)
{
    const auto parameter = [&](const QString& name) {
        const auto isIt = [&](const auto& entry) { return entry.name.compare(name, Qt::CaseInsensitive) == 0; };
        if (const auto found = std::ranges::find_if(given, isIt); found != given.end())
            return *found;
        const auto found = std::ranges::find_if(own, isIt);
        return NamedValue{name, found == own.end() ? Variant() : found->value};
    };
    const auto start = ReadMoment(parameter("Start"), now);
    const auto givenEnd = ReadMoment(parameter("End"), now);
    const auto period = ReadPeriod(parameter("Period"));

    // A given end wins, and the period then counts only if there is no start. Start 08:00 with a
    // period of two hours ends at 10:00; a start alone runs until now.
    const auto end = givenEnd.value_or(start && period ? *start + *period : now);
    if (start && *start > end)
        throw Failure(ArchiveError::BadRequest, "The parameter 'Start' lies after 'End'.");
    if (start)
        return {*start, end};
    if (!period)
        throw Failure(ArchiveError::BadRequest, "Either the parameter 'Start' or 'Period' is needed.");
    // Without a start, the period counts back from the end: one hour at 12:00 gives 11:00 to
    // 12:00.
    return {end - *period, end};
}

} // namespace vellum::archive
