/*
 * Writes numbers and reads dates for the user, and builds date and time patterns from those of the
 * locale.
 */
#include "client/foundation/locale_text.h"

#include "platform/core/date_parser.h"
#include "platform/core/number_text.h"
#include "platform/core/user_locale.h"

namespace vellum::client {

QString FormatDecimal(double value, int decimals)
{
    if (decimals < 0)
        return {};
    const auto locale = NumberLocale();
    auto text = FormatFixed(value, decimals);
    // Zeros are trimmed only behind a decimal point, so 100 without decimals keeps its zeros,
    // while 2.50 becomes 2.5 and 3.00 becomes 3.
    if (text.contains(locale.decimalPoint())) {
        while (text.endsWith(locale.zeroDigit()))
            text.chop(locale.zeroDigit().size());
        if (text.endsWith(locale.decimalPoint()))
            text.chop(locale.decimalPoint().size());
    }
    // -0.004 with two decimals is trimmed to a negative zero, which is shown as a plain one.
    return text == locale.negativeSign() + locale.zeroDigit() ? locale.zeroDigit() : text;
}

Time StringToDate(const QString& text)
{
    const auto time = ParseDateTime(text);
    return time ? *time : ZeroDate();
}

QString GetLocaleDateTimePattern(DateTimeFormat format)
{
    switch (format) {
    case DateTimeFormat::GeneralDate:
    case DateTimeFormat::LongDate:
        return LongDatePattern();
    case DateTimeFormat::ShortDate:
        return ShortDatePattern();
    case DateTimeFormat::LongTime:
    case DateTimeFormat::ShortTime:
        // The double form goes first, or each t of "tt" would become "A/P". "AM/PM" holds no small
        // t, so the second replacement leaves it alone.
        return TimePattern().replace("tt", "AM/PM").replace("t", "A/P");
    }
    return {};
}

QString GetDefaultDateTimeFormat(bool fixed24h)
{
    return GetLocaleDateTimePattern(DateTimeFormat::ShortDate) + u' '
         + (fixed24h ? QStringLiteral("HH:MM:SS") : GetLocaleDateTimePattern(DateTimeFormat::LongTime));
}

} // namespace vellum::client
