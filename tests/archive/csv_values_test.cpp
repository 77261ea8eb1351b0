// The grammar of an import's cells, apart from any file or store.
#include "archive/server/csv_values.h"
#include "platform/core/variant.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vellum::test {

namespace {

using namespace std::chrono;
using namespace archive::csv;

// Milliseconds since 1970 in UTC.
qint64 Utc(year_month_day date, hours hour, minutes minute = {}, seconds second = {}, milliseconds ms = {})
{
    // Built from the calendar types and not by reading text, so the expected values do not depend
    // on the reader under test.
    return ToMilliseconds(Time(sys_days(date) + hour + minute + second + ms));
}

constexpr auto May3 = 2024y / May / 3;

} // namespace

TEST(CsvTime, ReadsTheDocumentedFormsAlone)
{
    // An offset is taken off to reach UTC: 14:00+02:00 is 12:00, and 00:30+01:00 falls on the day
    // before at 23:30. A fraction has one to three digits and is filled up on the right, so .25 is
    // 250 ms while .007 is 7. The range of years holds for the result in UTC: 0001-01-01
    // 00:30+01:00 is refused because it would land in the year 0.
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"2024-05-03 12:00", Utc(May3, 12h)},
        {"2024-05-03 12:00:30", Utc(May3, 12h, 0min, 30s)},
        {"2024-05-03T12:00:30", Utc(May3, 12h, 0min, 30s)},
        {"2024-05-03 12:00:30.250", Utc(May3, 12h, 0min, 30s, 250ms)},
        {"2024-05-03 12:00:30.25", Utc(May3, 12h, 0min, 30s, 250ms)},
        {"2024-05-03 12:00:30.5", Utc(May3, 12h, 0min, 30s, 500ms)},
        {"2024-05-03 12:00:30.007", Utc(May3, 12h, 0min, 30s, 7ms)},
        {"2024-05-03 12:00Z", Utc(May3, 12h)},
        {"2024-05-03T14:00:00+02:00", Utc(May3, 12h)},
        {"2024-05-03 07:30-04:30", Utc(May3, 12h)},
        {"2024-05-03 00:30:00.125+01:00", Utc(2024y / May / 2, 23h, 30min, 0s, 125ms)},
        {"2024-02-29 23:59:59.999", Utc(2024y / February / 29, 23h, 59min, 59s, 999ms)},
        {"0001-01-01 00:00", Utc(1y / January / 1, 0h)},
        {"9999-12-31 23:59:59.999", Utc(9999y / December / 31, 23h, 59min, 59s, 999ms)},
        {"", std::nullopt},
        {"2024-05-03", std::nullopt},
        {"2024-5-3 12:00", std::nullopt},
        {"03.05.2024 12:00", std::nullopt},
        {"2024/05/03 12:00", std::nullopt},
        {"2024-05-03  12:00", std::nullopt},
        {"2024-05-03 12", std::nullopt},
        {"2024-05-03 12:00:30.", std::nullopt},
        {"2024-05-03 12:00:30.1234", std::nullopt},
        {"2024-05-03 12:00:30,250", std::nullopt},
        {"2024-05-03 12:00+0200", std::nullopt},
        {"2024-05-03 12:00+02", std::nullopt},
        {"2024-05-03 12:00 Z", std::nullopt},
        {"2024-05-03 12:00ZZ", std::nullopt},
        {"2023-02-29 12:00", std::nullopt},
        {"2024-04-31 12:00", std::nullopt},
        {"2024-13-01 12:00", std::nullopt},
        {"2024-05-03 24:00", std::nullopt},
        {"2024-05-03 12:60", std::nullopt},
        {"2024-05-03 12:00:60", std::nullopt},
        {"2024-05-03 12:00+24:00", std::nullopt},
        {"0000-12-31 12:00", std::nullopt},
        {"0001-01-01 00:30+01:00", std::nullopt},
        {"1714737600000", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ReadTime(text), expected) << text;
}

TEST(CsvNumber, ReadsADecimalPointAndTellsADecimalCommaFromText)
{
    // A decimal comma is recognised when one comma follows plain digits or proper groups of three,
    // so -1.234,5 is one. 1.23,4 has a group of two and 1,2,3 has two commas, so both are just no
    // number. The last column counts for readable numbers alone.
    const std::tuple<const char*, ValueProblem, double> cases[] = {
        {"1438", ValueProblem::None, 1438},
        {"-2.5e3", ValueProblem::None, -2500},
        {"+.5", ValueProblem::None, 0.5},
        {"5.", ValueProblem::None, 5},
        {"1E-3", ValueProblem::None, 0.001},
        {"1,5", ValueProblem::DecimalComma, 0},
        {"-1.234,5", ValueProblem::DecimalComma, 0},
        {"1,2,3", ValueProblem::NoNumber, 0},
        {"1.23,4", ValueProblem::NoNumber, 0},
        {".", ValueProblem::NoNumber, 0},
        {"1e", ValueProblem::NoNumber, 0},
        {"NaN", ValueProblem::NoNumber, 0},
        {" 1", ValueProblem::NoNumber, 0},
        {"1e999", ValueProblem::OutOfRange, 0},
    };
    for (const auto& [text, problem, expected] : cases) {
        double value = 0;
        EXPECT_EQ(ReadNumber(text, value), problem) << text;
        // What a refused text leaves in the value is not laid down here.
        if (problem == ValueProblem::None) {
            EXPECT_EQ(value, expected) << text;
        }
    }
    // The points between groups go, the comma becomes the point, a minus stays and a plus is
    // dropped: 1.234.567,8 gives 1234567.8. Without digits after the comma, or with a group that
    // is not three digits long, there is no suggestion.
    const std::pair<const char*, std::optional<std::string>> mended[] = {
        {"1,5", "1.5"},       {"-0,25", "-0.25"},        {"+3,0", "3.0"},      {"1.234.567,8", "1234567.8"},
        {"1234,5", "1234.5"}, {"12.34,5", std::nullopt}, {"1,", std::nullopt}, {"1,2,3", std::nullopt},
    };
    for (const auto& [text, expected] : mended)
        EXPECT_EQ(WithDecimalPoint(text), expected) << text;
}

TEST(CsvText, TrimsBlanksAndTabsAlone)
{
    EXPECT_EQ(Trimmed(" \t1.5\t "), "1.5");
    EXPECT_EQ(Trimmed("\n1.5"), "\n1.5");
    EXPECT_EQ(Trimmed("   "), "");
    EXPECT_TRUE(AllDigits("0123"));
    // An empty text has no digit that is wrong, yet it must not pass for a number.
    EXPECT_FALSE(AllDigits(""));
    EXPECT_FALSE(AllDigits("1 2"));
}

} // namespace vellum::test
