#include "platform/core/date_pattern.h"

#include "platform/core/user_locale.h"

#include <algorithm>

namespace vellum {

namespace {

QString Padded(int number, int width)
{
    return QString::number(number).rightJustified(width, '0');
}

int LengthOfRun(QStringView text, int most)
{
    int length = 1;
    while (length < most && length < text.size() && text[length].toLower() == text[0].toLower())
        ++length;
    return length;
}

} // namespace

DatePattern::DatePattern(QStringView pattern)
    : m_locale(UserLocale())
{
    while (!pattern.isEmpty())
        pattern = pattern.mid(ReadToken(pattern));
    TellMinutesFromMonths();
}

// Returns how many characters the token took.
qsizetype DatePattern::ReadToken(QStringView rest)
{
    const auto add = [this](Kind kind, int width, QStringView text = {}) {
        m_tokens.push_back({kind, width, text.toString()});
        return width;
    };

    for (const QStringView marker : {u"AM/PM", u"A/P"}) {
        if (rest.startsWith(marker, Qt::CaseInsensitive)) {
            m_twelveHours = true;
            return add(Kind::Meridiem, static_cast<int>(marker.size()), rest.first(marker.size()));
        }
    }

    const int run = LengthOfRun(rest, 4);
    switch (rest[0].toLower().unicode()) {
    case 'd':
        return add(run > 2 ? Kind::Weekday : Kind::Day, run);
    case 'm':
        return add(run > 2 ? Kind::MonthName : Kind::Month, run);
    case 'y':
        return run > 1 ? add(Kind::Year, run == 4 ? 4 : 2) : add(Kind::Literal, 1, rest.first(1));
    case 'h':
        return add(Kind::Hour, std::min(run, 2));
    case 'n':
        return add(Kind::Minute, std::min(run, 2));
    case 's':
        return add(Kind::Second, std::min(run, 2));
    case '\\':
        return add(Kind::Literal, 2, rest.mid(1, 1));
    case '"':
    case '\'':
        if (const auto end = rest.indexOf(rest[0], 1); end > 0)
            return add(Kind::Literal, static_cast<int>(end) + 1, rest.mid(1, end - 1));
        [[fallthrough]];
    default:
        return add(Kind::Literal, 1, rest.first(1));
    }
}

void DatePattern::TellMinutesFromMonths()
{
    Token* previous = nullptr;
    for (Token& token : m_tokens) {
        if (token.kind == Kind::Literal)
            continue;
        if (previous && previous->kind == Kind::Hour && token.kind == Kind::Month)
            token.kind = Kind::Minute;
        if (previous && previous->kind == Kind::Month && token.kind == Kind::Second)
            previous->kind = Kind::Minute;
        previous = &token;
    }
}

QString DatePattern::Write(const Token& token, const LocalTime& local) const
{
    const auto nameLength = token.width == 4 ? QLocale::LongFormat : QLocale::ShortFormat;
    const int hour = local.time.hour();
    switch (token.kind) {
    case Kind::Day:
        return Padded(local.date.day(), token.width);
    case Kind::Weekday:
        return m_locale.dayName(local.date.dayOfWeek(), nameLength);
    case Kind::Month:
        return Padded(local.date.month(), token.width);
    case Kind::MonthName:
        return m_locale.monthName(local.date.month(), nameLength);
    case Kind::Year:
        return Padded(token.width == 2 ? local.date.year() % 100 : local.date.year(), token.width);
    case Kind::Hour:
        return Padded(m_twelveHours ? (hour + 11) % 12 + 1 : hour, token.width);
    case Kind::Minute:
        return Padded(local.time.minute(), token.width);
    case Kind::Second:
        return Padded(local.time.second(), token.width);
    case Kind::Meridiem:
        return token.text.section('/', hour / 12, hour / 12);
    case Kind::Literal:
        break;
    }
    return token.text;
}

QString DatePattern::Format(Time time) const
{
    const LocalTime local = ToLocal(time);
    QString text;
    for (const Token& token : m_tokens)
        text += Write(token, local);
    return text;
}

QString FormatDateTime(Time time, QStringView pattern)
{
    return DatePattern(pattern).Format(time);
}

QString FormatGeneralDate(Time time)
{
    return FormatDateTime(time, GeneralDatePattern());
}

} // namespace vellum
