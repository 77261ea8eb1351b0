// The locale in which numbers and dates are written and read.
#pragma once

#include <QLocale>

namespace vellum {

// The C locale counts as English (United States) in both.
QLocale SystemLocale();
QLocale UserLocale();

// Replaces the user's locale for the whole process while it lives.
class ScopedLocale
{
public:
    explicit ScopedLocale(const QLocale& locale);
    ~ScopedLocale();
    Q_DISABLE_COPY_MOVE(ScopedLocale)

private:
    QLocale m_previous;
};

// The user's patterns, such as "M/d/yyyy", "dddd, MMMM d, yyyy" and "h:mm:ss tt". The year has four digits, the time
// has seconds and no zone, and "tt" stands where a 12-hour clock has its AM or PM.
QString ShortDatePattern();
QString LongDatePattern();
QString TimePattern();

// A DatePattern of the short date and the long time: "M/d/yyyy h:mm:ss AM/PM".
QString GeneralDatePattern();

} // namespace vellum
