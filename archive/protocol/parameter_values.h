// What the values of date and period parameters mean.
#pragma once

#include "archive/protocol/records.h"

namespace vellum::protocol {

bool IsDateType(AttributeDataType type);

// A date in the user's locale, with or without a closing "DST".
std::optional<Time> ParseDateText(const QString& text);

// "05 May 2024 14:30:00", with "DST" only where the clock shows that time twice.
QString FormatDateText(Time time);

// A Time, a date text, or "=Now()" with any number of steps such as "-8h" or "+ 1d 30m". Nothing for a blank value.
// Raises BadRequest, naming the parameter, for anything else.
std::optional<Time> ReadMoment(const NamedValue& parameter, Time now);

// Seconds as a number, or a text such as "90", "8 Hours" or "5m 30s". Blank and unreadable values as above.
std::optional<std::chrono::milliseconds> ReadPeriod(const NamedValue& parameter);

} // namespace vellum::protocol
