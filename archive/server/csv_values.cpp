/*
 * Turns the text of one CSV cell into a number or a time, and refuses what does not fit the
 * grammar in full. Each reader walks the text with an index that moves forward, and accepts it
 * only when that index ends at the text's end. Nothing trims blanks along the way, so a caller
 * does that first with Trimmed. ReadNumber falls back on WithDecimalPoint to tell a number with a
 * decimal comma from text that is no number. No state is kept between calls.
 */
#include "archive/server/csv_values.h"

#include "archive/protocol/wire.h"
#include "platform/core/variant.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

namespace vellum::archive::csv {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Reads `count` digits at `at`, and moves on.
std::optional<int> Digits(std::string_view text, size_t& at, size_t count)
{
    // The length is checked once here, so the loop needs no bounds check. On a non-digit the index
    // stays part way, which is harmless as ReadTime then gives up.
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (size_t end = at + count; at < end; ++at) {
        if (!IsDigit(text[at]))
            return std::nullopt;
        value = value * 10 + (text[at] - '0');
    }
    return value;
}

bool Expect(std::string_view text, size_t& at, char c)
{
    // The index moves only on a match, so a caller can try one character and then another at the
    // same place.
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

} // namespace

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool AllDigits(std::string_view text)
{
    // all_of is true for an empty range, so emptiness is ruled out first.
    return !text.empty() && std::ranges::all_of(text, IsDigit);
}

std::optional<std::string> WithDecimalPoint(std::string_view text)
{
    // Exactly one comma must stand in the text; "1,234,567" has two and gives nothing.
    const auto comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos)
        return std::nullopt;
    auto whole = text.substr(0, comma);
    std::string sign;
    if (!whole.empty() && (whole.front() == '-' || whole.front() == '+')) {
        // A plus sign is dropped, so "+1,5" becomes "1.5".
        sign = whole.front() == '-' ? "-" : "";
        whole.remove_prefix(1);
    }
    if (!AllDigits(text.substr(comma + 1)))
        return std::nullopt;
    std::string digits;
    // Points that group thousands: 1.234.567,8
    size_t group = 0;
    // The loop runs one step past the last character, so that the last group is closed like the
    // others. "1.234.567" yields "1", "234" and "567", joined to "1234567". An empty whole part,
    // as in ",5", fails on its one empty group.
    for (size_t at = 0; at <= whole.size(); ++at) {
        if (at == whole.size() || whole[at] == '.') {
            const auto part = whole.substr(group, at - group);
            // Groups after the first need exactly three digits. The first may have at most three
            // if a point follows it, so "1234.567,8" is refused while "12345,6", which has no
            // points, passes.
            if (!AllDigits(part) || (group > 0 && part.size() != 3)
                || (group == 0 && at < whole.size() && part.size() > 3))
                return std::nullopt;
            digits += part;
            group = at + 1;
        }
    }
    return sign + digits + '.' + std::string(text.substr(comma + 1));
}

// The grammar is checked by hand before from_chars runs, because from_chars would also take "inf"
// and "nan". The value is left alone unless the grammar fits.
ValueProblem ReadNumber(std::string_view text, double& value)
{
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    const size_t wholeStart = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    size_t digitCount = at - wholeStart;
    if (at < text.size() && text[at] == '.') {
        const size_t fractionStart = ++at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        digitCount += at - fractionStart;
    }
    // Digits on either side of the point are enough: "1." and ".5" pass, "." and "-" do not.
    if (digitCount == 0)
        return WithDecimalPoint(text) ? ValueProblem::DecimalComma : ValueProblem::NoNumber;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        const size_t exponentStart = at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        if (at == exponentStart)
            return ValueProblem::NoNumber;
    }
    // For "1.234,5" the scan reads 1.234 and stops at the comma, and WithDecimalPoint then
    // recognises the rest. "1.234" alone is a plain number just above one, not a thousand.
    if (at != text.size())
        return WithDecimalPoint(text) ? ValueProblem::DecimalComma : ValueProblem::NoNumber;

    // from_chars takes no plus sign.
    const char* first = text.data() + (text.front() == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
    // The grammar already fits, so what fails here is the size, as with "1e999".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return ValueProblem::OutOfRange;
    return ValueProblem::None;
}

std::optional<qint64> ReadTime(std::string_view text)
{
    using namespace std::chrono;
    size_t at = 0;
    const auto year = Digits(text, at, 4);
    if (!year || !Expect(text, at, '-'))
        return std::nullopt;
    const auto month = Digits(text, at, 2);
    if (!month || !Expect(text, at, '-'))
        return std::nullopt;
    const auto day = Digits(text, at, 2);
    if (!day || !(Expect(text, at, ' ') || Expect(text, at, 'T')))
        return std::nullopt;
    const auto hour = Digits(text, at, 2);
    if (!hour || !Expect(text, at, ':'))
        return std::nullopt;
    const auto minute = Digits(text, at, 2);
    if (!minute)
        return std::nullopt;
    int second = 0, millisecond = 0;
    if (Expect(text, at, ':')) {
        const auto seconds = Digits(text, at, 2);
        if (!seconds)
            return std::nullopt;
        second = *seconds;
        if (Expect(text, at, '.')) {
            int scale = 100;
            const size_t start = at;
            // The first digit counts hundreds of milliseconds, so ".5" gives 500 and ".25" gives
            // 250. A fourth digit is refused below, not rounded.
            for (; at < text.size() && IsDigit(text[at]) && at - start < 3; ++at, scale /= 10)
                millisecond += (text[at] - '0') * scale;
            if (at == start || (at < text.size() && IsDigit(text[at])))
                return std::nullopt;
        }
    }
    int offsetMinutes = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at++] == '-' ? -1 : 1;
        const auto hours = Digits(text, at, 2);
        if (!hours || !Expect(text, at, ':'))
            return std::nullopt;
        const auto minutes = Digits(text, at, 2);
        if (!minutes || *hours > 23 || *minutes > 59)
            return std::nullopt;
        offsetMinutes = sign * (*hours * 60 + *minutes);
    } else {
        // The result is ignored because the "Z" is optional; without an offset the time is taken
        // as UTC.
        Expect(text, at, 'Z');
    }
    if (at != text.size())
        return std::nullopt;

    const year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                              std::chrono::day(static_cast<unsigned>(*day))};
    // ok() knows the length of each month, so 30 February fails. Hour 24 and second 60 fail too.
    if (!date.ok() || *hour > 23 || *minute > 59 || second > 59)
        return std::nullopt;
    // The offset is subtracted to reach UTC: "2024-03-01 00:30+02:00" gives 30 - 120 = -90
    // minutes, which is 22:30 on 29 February. The calendar check comes after this, as the offset
    // can move the date.
    const Time time =
        sys_days(date) + hours(*hour) + minutes(*minute - offsetMinutes) + seconds(second) + milliseconds(millisecond);
    if (!protocol::IsCalendarTime(time))
        return std::nullopt;
    return ToMilliseconds(time);
}

} // namespace vellum::archive::csv
