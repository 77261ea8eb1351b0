// Periods, which are whole seconds, as people type and read them.
#pragma once

#include <QString>

#include <chrono>

namespace vellum::client {

enum class PeriodUnit { Seconds = 0, Minutes = 1, Hours = 2, Days = 3 };

struct Period
{
    int count = 0;
    PeriodUnit unit = PeriodUnit::Seconds;

    bool operator==(const Period&) const = default;
};

inline constexpr int InvalidDuration = -1;

// Raises the overflow error outside the 32-bit range.
int DurationToSeconds(int count, PeriodUnit unit);

// In the largest unit that divides the seconds exactly.
Period SplitSeconds(int seconds);

// "2 Minutes" for 120 seconds. Raises the overflow error.
QString GetDurationText(int count, PeriodUnit unit);

// Reads plain seconds or a text such as "5m 30s". Negative seconds and a text without digits give 1, and a period too
// long to hold gives InvalidDuration.
int ParseDuration(const QString& text);

// Whether a typed text is a period: a number of seconds, or a number with a unit that the period text knows, such as
// "5m 30s", "10 secs" or "2 Hours". ParseDuration reads any text, so that stored periods read as they always did.
bool IsTypedPeriod(const QString& text);

// A typed period as GetDurationText writes it. An empty or invalid one stays as it is.
QString FormatDurationText(const QString& text);

// "2 hr 5 min 30 sec", however long, and "-5 sec" for less than no time. The empty text for no digits.
QString FormatTimeInterval(std::chrono::seconds interval, int digits);

} // namespace vellum::client
