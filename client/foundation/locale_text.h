// Numbers and dates in the user's locale.
#pragma once

#include "platform/core/clock.h"

#include <QString>

namespace vellum::client {

enum class DateTimeFormat { GeneralDate = 0, LongDate = 1, ShortDate = 2, LongTime = 3, ShortTime = 4 };

// With at most that many decimals and no trailing zeros. Empty for a negative number of decimals.
QString FormatDecimal(double value, int decimals);

// ZeroDate() when the text is no date.
Time StringToDate(const QString& text);

// Both give a pattern for DatePattern.
QString GetLocaleDateTimePattern(DateTimeFormat format);
QString GetDefaultDateTimeFormat(bool fixed24h);

} // namespace vellum::client
