// Writes a moment as local text after a pattern such as "dd mmmm yyyy HH:MM:SS".
#pragma once

#include "platform/core/clock.h"

#include <QLocale>
#include <QString>

#include <vector>

namespace vellum {

// Letter case does not matter in a pattern:
//   d dd         day              ddd dddd     weekday name
//   m mm         month, but minutes right after an hour or right before seconds
//   mmm mmmm     month name       yy yyyy      year
//   h hh         hour             n nn         minutes          s ss     seconds
//   AM/PM A/P    switch to the 12-hour clock
// Text in quotes or behind a backslash, and any other character, is copied.
//
// The pattern is read once, with the user's locale of that moment: keep the object when writing many dates.
class DatePattern
{
public:
    explicit DatePattern(QStringView pattern);

    QString Format(Time time) const;

private:
    enum class Kind { Literal, Day, Weekday, Month, MonthName, Year, Hour, Minute, Second, Meridiem };
    struct Token
    {
        Kind kind;
        int width = 0;
        QString text;
    };

    qsizetype ReadToken(QStringView rest);
    void TellMinutesFromMonths();
    QString Write(const Token& token, const LocalTime& local) const;

    std::vector<Token> m_tokens;
    QLocale m_locale;
    bool m_twelveHours = false;
};

QString FormatDateTime(Time time, QStringView pattern);

// In the short date and long time of the user's locale.
QString FormatGeneralDate(Time time);

} // namespace vellum
