/*
 * Checks how durations, decimals and dates are turned into text and back. Most tests run a table
 * of inputs and expected results through one function in a loop. FormatDurationText rewrites typed
 * durations, so its table also leans on the reading rules checked for ParseDuration. Where a
 * result depends on the user's locale, a ScopedLocale sets one for the block it stands in; date
 * checks made without one expect the US forms.
 */
#include "client/foundation/locale_text.h"
#include "client/foundation/period_text.h"
#include "platform/core/date_pattern.h"
#include "platform/core/user_locale.h"
#include "tests/support/common/testing.h"

namespace vellum::client {
namespace {

TEST(Period, ReadsWhatPeopleType)
{
    // The result is in seconds and has to fit an int. In 24855d 4h the days alone make
    // 2,147,472,000, which fits, but the hours bring the sum to 2,147,486,400, above
    // 2,147,483,647. Of a unit given twice the first counts, text that does not start with a digit
    // gives 1, and a number with an unknown unit gives 0.
    const std::pair<const char*, int> cases[] = {{"90", 90},
                                                 {"5m 30s", 330},
                                                 {"1d 2h 3m 4s", 93784},
                                                 {"2 hours 5 minutes", 7500},
                                                 {"10 SECS", 10},
                                                 {"5m 10m", 300},
                                                 {"soon", 1},
                                                 {"", 1},
                                                 {"5x", 0},
                                                 {"-5", 1},
                                                 {"0", 0},
                                                 {"2.5", 2},
                                                 {"99999d", -1},
                                                 {"3000000000", -1},
                                                 {"24855d 4h", -1}};
    for (const auto& [text, seconds] : cases)
        EXPECT_EQ(ParseDuration(text), seconds) << text;
    // Four hundred digits fit no built-in integer type, so the overflow has to be noticed while
    // the number itself is read.
    EXPECT_EQ(ParseDuration(QString(400, u'9') + "s"), InvalidDuration);

    // In the locale's own digits too, which a text of digits and units would otherwise take for one second.
    const ScopedLocale arabic{QLocale("ar_EG")};
    EXPECT_EQ(ParseDuration(QString::fromUtf16(u"\u0665m \u0663\u0660s")), 330);
    EXPECT_EQ(ParseDuration(QString::fromUtf16(u"\u0669\u0660")), 90);
}

TEST(Period, IsWrittenInTheLargestUnitThatFits)
{
    // A unit is used only if it divides the seconds exactly: 5400 stays 90 Minutes because it is
    // one and a half hours. Empty text and a duration that is too long come back as typed,
    // although ParseDuration reads empty text as 1.
    const std::pair<const char*, const char*> cases[] = {
        {"5m 30s", "330 Seconds"}, {"120", "2 Minutes"}, {"5400", "90 Minutes"},
        {"3600", "1 Hour"},        {"48h", "2 Days"},    {"1 Day", "1 Day"},
        {"0", "0 Seconds"},        {"soon", "1 Second"}, {"", ""},
        {"99999d", "99999d"}};
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(FormatDurationText(typed), shown);

    // A negative count stays in seconds, even -60, which would make a whole minute.
    EXPECT_EQ(SplitSeconds(-60), (Period{-60, PeriodUnit::Seconds}));
    EXPECT_EQ(GetDurationText(-1, PeriodUnit::Seconds), "-1 Second");
    EXPECT_EQ(GetDurationText(0, PeriodUnit::Hours), "0 Seconds");
    EXPECT_EQ(GetDurationText(5, static_cast<PeriodUnit>(9)), "0 Seconds");
    // 25,000 days are 2,160,000,000 seconds, more than an int holds.
    EXPECT_TRUE(test::Raises(ErrorCode::Overflow, [] { DurationToSeconds(25'000, PeriodUnit::Days); }));
}

// Hours are the largest unit, so long spans are not turned into days. Parts that are zero are left
// out: 3,000,000,000 seconds are 833333 hours and 1200 seconds, written without a seconds part.
TEST(Period, IsSpeltOutHoweverLong)
{
    // From 2,147,484 seconds on, a count of milliseconds no longer fits 32 bits.
    const std::pair<qint64, const char*> cases[] = {{7530, "2 hr 5 min 30 sec"},
                                                    {2'147'483, "596 hr 31 min 23 sec"},
                                                    {2'147'484, "596 hr 31 min 24 sec"},
                                                    {4'592'456, "1275 hr 40 min 56 sec"},
                                                    {3'000'000'000, "833333 hr 20 min"},
                                                    {-5, "-5 sec"},
                                                    {0, "0 sec"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FormatTimeInterval(std::chrono::seconds(seconds), 10), text) << seconds;
    EXPECT_EQ(FormatTimeInterval(std::chrono::seconds(-5), 0), "");
}

TEST(LocaleText, DecimalsEndWithoutZerosOrSeparator)
{
    // Zeros are cut only behind the separator, so 1200 stays whole. At 4 decimals -0.00001 rounds
    // to zero and loses its sign as well, and a negative count of decimals gives empty text.
    const std::tuple<double, int, const char*> cases[] = {
        {2, 4, "2"},       {3.14159, 4, "3.1416"}, {0.5, 4, "0.5"},   {1200, 4, "1200"},
        {100.2, 0, "100"}, {-0.00001, 4, "0"},     {-1.5, 4, "-1.5"}, {2, -1, ""}};
    for (const auto& [value, decimals, text] : cases) {
        EXPECT_EQ(FormatDecimal(value, decimals), text);
        const ScopedLocale german(QLocale("de_DE"));
        EXPECT_EQ(FormatDecimal(value, decimals), QString(text).replace('.', ','));
        // Written in the Latin digits of its dates.
        const ScopedLocale persian(QLocale("fa_IR"));
        EXPECT_EQ(FormatDecimal(value, decimals), text);
    }
}

TEST(LocaleText, DatesAreWrittenAndReadBackInTheUsersLocale)
{
    EXPECT_EQ(GetDefaultDateTimeFormat(false), "M/d/yyyy h:mm:ss AM/PM");
    EXPECT_EQ(GetDefaultDateTimeFormat(true), "M/d/yyyy HH:MM:SS");
    EXPECT_EQ(GetLocaleDateTimePattern(DateTimeFormat::GeneralDate), "dddd, MMMM d, yyyy");
    // No pattern belongs to the value 5, and the answer is empty text rather than an error.
    EXPECT_EQ(GetLocaleDateTimePattern(static_cast<DateTimeFormat>(5)), "");
    EXPECT_EQ(StringToDate("never"), ZeroDate());

    const auto time = test::At("2024-05-03 14:30:05");
    const std::tuple<const char*, bool, const char*> cases[] = {{"en_US", false, "5/3/2024 2:30:05 PM"},
                                                                {"en_US", true, "5/3/2024 14:30:05"},
                                                                {"de_DE", false, "03.05.2024 14:30:05"},
                                                                {"ar_EG", false, "3\u200F/5\u200F/2024 2:30:05 PM"}};
    for (const auto& [name, fixed24h, text] : cases) {
        // The locale has to be set before the format is asked for, since the format follows it:
        // with false, German gets 24 hours and US English AM/PM.
        const ScopedLocale locale{QLocale(name)};
        EXPECT_EQ(FormatDateTime(time, GetDefaultDateTimeFormat(fixed24h)), text);
        // The Arabic text holds right-to-left marks after the day and the month, which reading has
        // to cope with.
        EXPECT_EQ(StringToDate(text), time);
    }
}

} // namespace
} // namespace vellum::client
