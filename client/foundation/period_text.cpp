/*
 * Converts between counts of a unit, whole seconds and the texts that people type or read. The
 * table Units, ordered from the largest, drives the parsing, the splitting and the wording.
 * ParseDuration is lenient and makes some number of nearly any text, so a caller that wants to
 * refuse odd input has to ask IsTypedPeriod.
 */
#include "client/foundation/period_text.h"

#include "platform/core/digits_and_direction.h"
#include "platform/core/error.h"
#include "platform/core/interval_text.h"
#include "platform/core/number_text.h"

#include <QRegularExpression>

namespace vellum::client {
namespace {

struct UnitFacts
{
    PeriodUnit unit;
    int seconds;
    const char* letter;
    const char* word;
};

// The largest first.
constexpr UnitFacts Units[] = {
    {PeriodUnit::Days, 86400, "d", " Day"},
    {PeriodUnit::Hours, 3600, "h", " Hour"},
    {PeriodUnit::Minutes, 60, "m", " Minute"},
    {PeriodUnit::Seconds, 1, "s", " Second"},
};

// A unit outside the table counts 0 seconds and has no word, so a duration in it comes to 0.
UnitFacts FactsOf(PeriodUnit unit)
{
    const auto* found = std::ranges::find(Units, unit, &UnitFacts::unit);
    return found == std::end(Units) ? UnitFacts{unit, 0, "", ""} : *found;
}

// The digits of the first match, which the pattern captures; 0 without a match.
double GetRegExpNumber(const QString& text, const QString& pattern)
{
    const auto match = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption).match(text);
    return match.captured(1).toDouble();
}

double TypedSeconds(const QString& typed)
{
    if (const auto plain = ParseNumber(typed))
        return *plain;
    const QString text = WithLatinDigits(typed);
    if (!text.contains(QRegularExpression("[0-9]")))
        return 1;
    double seconds = 0;
    // Adds the first number that stands before each unit's letter, whatever follows that letter:
    // "5m 30s" gives 5 * 60 + 30 = 330. A unit that does not occur adds 0.
    for (const auto& unit : Units)
        seconds += unit.seconds * GetRegExpNumber(text, QStringLiteral("([0-9]+)\\s*") + unit.letter);
    return seconds;
}

} // namespace

int DurationToSeconds(int count, PeriodUnit unit)
{
    // Multiplied as double, so that 30000 days, or 2592000000 seconds, reach the range check of
    // RoundToLong instead of overflowing an int.
    return RoundToLong(static_cast<double>(count) * FactsOf(unit).seconds);
}

Period SplitSeconds(int seconds)
{
    // 7200 gives 2 hours; 5400 is no whole number of hours and gives 90 minutes. Zero passes none
    // of the tests and leaves by the last return.
    for (const auto& unit : Units) {
        if (seconds >= unit.seconds && seconds % unit.seconds == 0)
            return {seconds / unit.seconds, unit.unit};
    }
    return {seconds, PeriodUnit::Seconds};
}

QString GetDurationText(int count, PeriodUnit unit)
{
    const auto period = SplitSeconds(DurationToSeconds(count, unit));
    const bool plural = period.count == 0 || period.count >= 2;
    return QString::number(period.count) + FactsOf(period.unit).word + (plural ? "s" : "");
}

int ParseDuration(const QString& text)
{
    const auto seconds = OrNothing([&] { return std::optional(RoundToLong(TypedSeconds(text))); });
    if (!seconds)
        return InvalidDuration;
    // Negative periods become 1, which leaves -1 to mean InvalidDuration alone. Zero stays 0.
    return *seconds < 0 ? 1 : *seconds;
}

bool IsTypedPeriod(const QString& text)
{
    // The look-ahead refuses a unit that runs on into other letters, so "5 months" is not taken
    // for 5 minutes.
    static const QRegularExpression numberWithUnit(
        "[0-9]+\\s*(s|secs?|seconds?|m|mins?|minutes?|h|hrs?|hours?|d|days?)(?!\\p{L})",
        QRegularExpression::CaseInsensitiveOption);
    return ParseNumber(text) || numberWithUnit.match(WithLatinDigits(text)).hasMatch();
}

QString FormatDurationText(const QString& text)
{
    const int seconds = ParseDuration(text);
    return text.isEmpty() || seconds == InvalidDuration ? text : GetDurationText(seconds, PeriodUnit::Seconds);
}

QString FormatTimeInterval(std::chrono::seconds interval, int digits)
{
    // Less than no time is an event that ends before it starts.
    const auto words = FormatIntervalWords(abs(interval), digits);
    // An empty text gets no sign, so that no digits give "" and not "-".
    return interval.count() < 0 && !words.isEmpty() ? '-' + words : words;
}

} // namespace vellum::client
