/*
 * Reads the values of date and period parameters, and converts dates to and from text. ReadMoment
 * and ReadPeriod are the entries for parameters: blank gives nothing, and a value that cannot be
 * read raises BadRequest with the parameter's name. The helpers below them report failure as
 * nullopt and leave the raising to these two. Periods and the steps of a "now" expression share
 * ParseTerms, so they take the same units.
 */
#include "archive/protocol/parameter_values.h"

#include "archive/protocol/failure.h"
#include "archive/protocol/wire.h"
#include "platform/core/date_parser.h"
#include "platform/core/date_pattern.h"

#include <QRegularExpression>

#include <cmath>

namespace vellum::protocol {

namespace {

using std::chrono::milliseconds;

constexpr QLatin1StringView DaylightMarker("DST");
// A thousand years of 366 days. In milliseconds that is about 3.2e13, far inside 64 bits.
constexpr double LongestPeriodSeconds = 1000 * 366 * 86400.0;
constexpr qsizetype LongestText = 200;

std::optional<milliseconds> FromSeconds(double seconds)
{
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    // The limit also keeps llround within its range.
    if (!(seconds >= 0 && seconds <= LongestPeriodSeconds))
        return std::nullopt;
    return milliseconds(std::llround(seconds * 1000));
}

std::optional<double> SecondsPerUnit(const QString& word)
{
    // There are no months: "m" is a minute, and so is "M", since case is ignored.
    static const std::pair<QStringList, double> units[] = {
        {{"s", "sec", "secs", "second", "seconds"}, 1},
        {{"m", "min", "mins", "minute", "minutes"}, 60},
        {{"h", "hr", "hrs", "hour", "hours"}, 3600},
        {{"d", "day", "days"}, 86400},
    };
    for (const auto& [words, seconds] : units) {
        if (words.contains(word, Qt::CaseInsensitive))
            return seconds;
    }
    return std::nullopt;
}

// One or more counts, each with its unit.
std::optional<milliseconds> ParseTerms(const QString& text)
{
    // \G makes each term start where the last one ended, so matching stops at the first thing that
    // is not a term. "1h 30m" adds 3600 and 1800 to give 5,400,000 ms.
    static const QRegularExpression term(R"(\G\s*([0-9]+(?:\.[0-9]+)?)\s*([A-Za-z]+)\s*)");
    double seconds = 0;
    qsizetype end = 0;
    for (const auto& match : term.globalMatch(text)) {
        const auto unit = SecondsPerUnit(match.captured(2));
        if (!unit)
            return std::nullopt;
        seconds += match.captured(1).toDouble() * *unit;
        end = match.capturedEnd();
    }
    // Text left after the last term fails the whole, as does a text without any term, where end is
    // still 0.
    return end > 0 && end == text.size() ? FromSeconds(seconds) : std::nullopt;
}

std::optional<Time> Evaluate(const QString& expression, Time now)
{
    static const QRegularExpression whole(R"(\A=\s*now\s*(?:\(\s*\))?\s*([+-].*)?\z)",
                                          QRegularExpression::CaseInsensitiveOption);
    // Each sign starts a step that runs to the next sign: "=Now()-1d+2h 30m" goes back a day, then
    // forward two and a half hours. A sign with nothing after it fails in ParseTerms, while "=now"
    // has no steps and gives now itself.
    static const QRegularExpression step("([+-])([^+-]*)");
    const auto match = whole.match(expression);
    if (!match.hasMatch())
        return std::nullopt;
    const auto steps = match.captured(1);
    for (const auto& found : step.globalMatch(steps)) {
        const auto length = ParseTerms(found.captured(2));
        if (!length)
            return std::nullopt;
        now += found.captured(1) == "-" ? -*length : *length;
    }
    return now;
}

std::optional<Time> ToMoment(const Variant& value, Time now)
{
    if (value.Type() == Variant::Kind::Time)
        return value.ToTime();
    const auto text = value.ToText().trimmed();
    if (text.size() > LongestText)
        return std::nullopt;
    return text.startsWith('=') ? Evaluate(text, now) : ParseDateText(text);
}

std::optional<milliseconds> ToPeriod(const Variant& value)
{
    // A bare number counts as seconds, whether it comes as a number or as text: 90 gives 90,000
    // ms. Text with units goes to ParseTerms, and a leading "=" is dropped first.
    if (value.IsNumber())
        return FromSeconds(value.ToDouble());
    auto text = value.ToText().trimmed();
    if (text.size() > LongestText)
        return std::nullopt;
    if (text.startsWith('='))
        text.remove(0, 1);
    bool isPlainNumber = false;
    const auto seconds = text.toLongLong(&isPlainNumber);
    return isPlainNumber ? FromSeconds(static_cast<double>(seconds)) : ParseTerms(text);
}

bool IsBlank(const Variant& value)
{
    return value.Type() != Variant::Kind::Time && value.ToText().trimmed().isEmpty();
}

Error Unreadable(const NamedValue& parameter, const char* expected)
{
    return Failure(ArchiveError::BadRequest,
                   QString("The parameter '%1' cannot be read: '%2' is not %3.")
                       .arg(parameter.name, parameter.value.ToText().left(LongestText), expected));
}

} // namespace

bool IsDateType(AttributeDataType type)
{
    return type == AttributeDataType::Date || type == AttributeDataType::DateTime;
}

std::optional<Time> ParseDateText(const QString& text)
{
    const auto trimmed = QStringView(text).trimmed();
    const bool marked = trimmed.endsWith(DaylightMarker, Qt::CaseInsensitive);
    auto local = ParseLocalTime(marked ? trimmed.chopped(DaylightMarker.size()).trimmed() : trimmed);
    if (!local)
        return std::nullopt;
    // The marker chooses between the two moments that one local time can mean when the clocks go
    // back; without it, the flag is false.
    local->daylightSaving = marked;
    const auto time = FromLocal(*local);
    return IsCalendarTime(time) ? std::optional(time) : std::nullopt;
}

QString FormatDateText(Time time)
{
    const auto text = FormatDateTime(time, u"dd mmmm yyyy HH:MM:SS");
    const auto local = ToLocal(time);
    // Converts the local time back without the flag to see whether the moment would change. Only
    // then is the marker written, so ParseDateText finds the same moment again and other dates
    // stay plain.
    const bool needsMarker = local.daylightSaving && FromLocal({local.date, local.time, false}) != FromLocal(local);
    return needsMarker ? text + ' ' + DaylightMarker : text;
}

std::optional<Time> ReadMoment(const NamedValue& parameter, Time now)
{
    if (IsBlank(parameter.value))
        return std::nullopt;
    const auto moment = ToMoment(parameter.value, now);
    // The calendar check comes after the steps are applied, since an expression of valid steps can
    // still end outside the calendar.
    if (!moment || !IsCalendarTime(*moment))
        throw Unreadable(parameter, "a date or an expression such as =Now()-8h");
    return moment;
}

std::optional<milliseconds> ReadPeriod(const NamedValue& parameter)
{
    if (IsBlank(parameter.value))
        return std::nullopt;
    // A period of zero is a value and is returned as such; only a blank parameter gives nullopt.
    const auto period = ToPeriod(parameter.value);
    if (!period)
        throw Unreadable(parameter, "a period such as 8 Hours");
    return period;
}

} // namespace vellum::protocol
