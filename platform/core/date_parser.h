// Reads dates and times as people type them.
#pragma once

#include "platform/core/clock.h"

#include <QString>

#include <optional>

namespace vellum {

// Reads "5/3/2024 2:30 PM" in the order of the user's locale, "2024-05-03 14:30", and month names, long or short, in
// the user's language or in English, in any script. Marks that only steer the direction of the text count as blanks.
// A date alone means its midnight, a time alone that time of the date 0, a missing year this year. A plain number is no
// date, and neither is a text with a "DST" marker: take that off first and set `daylightSaving` in the result.
std::optional<LocalTime> ParseLocalTime(QStringView text);

std::optional<Time> ParseDateTime(QStringView text);

} // namespace vellum
