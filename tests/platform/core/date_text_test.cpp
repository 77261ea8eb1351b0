/*
 * Checks that dates, clock times and intervals are written and read as expected in many locales. A
 * ScopedLocale sets the locale that the formatter, the pattern functions and the parser work in,
 * so it has to be in place before they are called. Some tests compare the parser's result with a
 * moment built by At, others format a moment and parse the text again. The local time cases rely
 * on a time zone that skips an hour on 31 March 2024 and repeats one on 27 October 2024.
 */
#include "platform/core/date_parser.h"
#include "platform/core/date_pattern.h"
#include "platform/core/interval_text.h"
#include "platform/core/user_locale.h"
#include "tests/support/common/testing.h"

using namespace std::chrono_literals;

namespace vellum::test {

TEST(DatePattern, WritesEveryField)
{
    // An m is a month unless it stands beside hours or seconds: "mm:ss" gives the minutes, 05, and
    // not the month, 12. A quoted or escaped letter is plain text and does not count as a field,
    // so the m after \h is still the month. With an AM or PM marker the hour 14 becomes 2.
    const std::pair<QString, QString> cases[] = {
        {"dd mmmm yyyy HH:MM:SS", "03 December 2005 14:05:09"},
        {"M/d/yyyy h:mm:ss AM/PM", "12/3/2005 2:05:09 PM"},
        {"dd/mm/yy hh:nn", "03/12/05 14:05"},
        {"dddd ddd MMM", "Saturday Sat Dec"},
        {"mm:ss", "05:09"},
        {"hh a/p", "02 p"},
        {R"("day" d\h 'of' m)", "day 3h of 12"},
        {"d\\", "3"},
    };
    for (const auto& [pattern, text] : cases)
        EXPECT_EQ(FormatDateTime(At("2005-12-03 14:05:09"), pattern), text) << pattern;
    EXPECT_EQ(FormatGeneralDate(At("2024-01-02 00:03:04")), "1/2/2024 12:03:04 AM");

    const ScopedLocale german(QLocale("de_DE"));
    EXPECT_EQ(FormatGeneralDate(At("2024-03-02 15:03:04")), "02.03.2024 15:03:04");
}

TEST(DateParser, ReadsWhatPeopleType)
{
    // "7/4" has no year and takes it from the clock, so the present is fixed in 2024.
    const ManualClock clock(At("2024-06-01 12:00:00"));
    // The month comes first unless it cannot be one, as in 13/5/2024. Two-digit years go to either
    // century, 24 to 2024 and 99 to 1999. A missing day becomes the first of the month, and a time
    // alone falls on 1899-12-30.
    const std::pair<QString, const char*> cases[] = {
        {"5/3/2024 14:30", "2024-05-03 14:30:00"},
        {" 5/3/24 2:30:15 pm ", "2024-05-03 14:30:15"},
        {"5/3/99 12 AM", "1999-05-03 00:00:00"},
        {"13/5/2024", "2024-05-13 00:00:00"},
        {"2005-12-03 14:05:00", "2005-12-03 14:05:00"},
        {"2005-12-03T14:05:00.25", "2005-12-03 14:05:00.250"},
        {"03 December 2005 14:05:00", "2005-12-03 14:05:00"},
        {"Saturday, dec 3, 2005", "2005-12-03 00:00:00"},
        {"14:30 3-Aug-05", "2005-08-03 14:30:00"},
        {"May 2020", "2020-05-01 00:00:00"},
        {"7/4", "2024-07-04 00:00:00"},
        {"14:30", "1899-12-30 14:30:00"},
    };
    for (const auto& [text, moment] : cases)
        EXPECT_EQ(ParseDateTime(text), At(moment)) << text;

    for (const QString text : {"", "12", "1.5", "1,5", "-5-3", "May", "soon", "2/30/2024", "5/3/2024 25:00",
                               "5/3/2024 1:2:3:4", "5/3/2024 14:30 DST", "May June 3", "1/2/99999", "=Now()"})
        EXPECT_FALSE(ParseDateTime(text)) << text;
}

TEST(DateParser, ReadsBackWhatIsShownInEveryLocale)
{
    // A day above 12, midnight, noon and the leap day, besides a day and month that could change places.
    const Time moments[] = {At("2024-03-05 14:30:15"), At("2023-12-11 00:00:01"), At("2023-10-27 16:45:30"),
                            At("2024-06-18 00:00:00"), At("2024-01-19 12:00:00"), At("2024-02-29 09:05:07")};
    // Failures are collected rather than reported one by one, so a single run names every locale
    // that fails.
    QStringList failures;
    for (const QLocale& known :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const ScopedLocale locale(known);
        // As the summary shows a date (its pattern is the general one) and stores it, and as the picker gives a
        // midnight.
        for (const QString& pattern : {GeneralDatePattern(), QString("dd mmmm yyyy HH:MM:SS"), ShortDatePattern()}) {
            for (const Time time : moments) {
                const QString text = FormatDateTime(time, pattern);
                const bool dateOnly = pattern == ShortDatePattern();
                // The short pattern writes no time, so 2024-03-05 14:30:15 must come back as
                // midnight at the start of that day.
                const Time expected = dateOnly ? FromLocal({ToLocal(time).date, QTime(0, 0)}) : time;
                if (ParseDateTime(text) != expected)
                    failures << known.bcp47Name() + ": " + Visible(text);
            }
        }
        // As the picker shows the time, in the locale's digits and with its own AM and PM, after a date typed in
        // Latin digits or in the locale's own.
        const QString clock = TimePattern().replace("tt", "AP");
        // The comparison includes seconds, so the clock pattern has to show them in every locale.
        for (const Time time : moments) {
            const LocalTime local = ToLocal(time);
            for (const QString& date :
                 {FormatDateTime(time, ShortDatePattern()), known.toString(local.date, ShortDatePattern())}) {
                const QString text = date + ' ' + known.toString(local.time, clock);
                if (ParseDateTime(text) != time)
                    failures << known.bcp47Name() + ": " + Visible(text);
            }
        }
    }
    EXPECT_EQ(failures.size(), 0) << failures.join('\n');
}

TEST(DateParser, ReadsDirectionMarksAndLettersOutsideTheBasicPlane)
{
    const ScopedLocale arabic{QLocale("ar_EG")};
    // Egypt puts the day first, so 5/3 is 5 March here.
    EXPECT_EQ(ParseDateTime(u"\u061C5/3/2024\u200E 2:30 PM\u200F"), At("2024-03-05 14:30:00"));
    EXPECT_FALSE(ParseDateTime(u"1\u200F2/3/2024")) << "a mark keeps digits apart";

    const QLocale adlam("ff_Adlm_SN");
    const ScopedLocale fulah(adlam);
    const QString october = adlam.monthName(10);
    EXPECT_EQ(ParseDateTime("27 " + october.toUpper() + " 2023"), At("2023-10-27 00:00:00")) << october.toUpper();
    // These letters take two UTF-16 units each. Chopping one unit splits the last letter, while
    // right(2) in the next check repeats it whole.
    EXPECT_FALSE(ParseDateTime("27 " + october.chopped(1) + " 2023")) << "half a character";
    EXPECT_FALSE(ParseDateTime("27 " + october + october.right(2) + " 2023")) << "a longer word";

    // A name that takes two UTF-16 units a letter may also open the date, as where the month comes first.
    for (const auto* name : {"ff_Adlm_SN", "ccp_BD"}) {
        const QLocale known(name);
        const ScopedLocale monthFirst(known);
        for (const QString& month : {known.monthName(10), known.monthName(10, QLocale::ShortFormat)}) {
            EXPECT_EQ(ParseDateTime(month + " 27, 2023"), At("2023-10-27 00:00:00")) << name;
            // Without a day, the number after the month must be read as the year and not as a day,
            // which gives the first of October.
            EXPECT_EQ(ParseDateTime(month + " 2023 4:05 PM"), At("2023-10-01 16:05:00")) << name;
        }
    }
}

TEST(DateParser, ReadsTheLocalesOwnDigitsAndClock)
{
    const std::tuple<const char*, const char16_t*, const char*> cases[] = {
        {"ar_EG", u"28/12/2026 12:30:00 \u0645", "2026-12-28 12:30:00"},
        {"ar_EG", u"28/12/2026 12:30:00 \u0635", "2026-12-28 00:30:00"},
        {"ar_EG", u"\u0662\u0668\u200F/\u0661\u0662\u200F/\u0662\u0660\u0662\u0666 \u0669:\u0663\u0660 \u0645",
         "2026-12-28 21:30:00"},
        {"ar_EG", u"28/12/2026 9:30 PM", "2026-12-28 21:30:00"},
        {"ar_EG", u"\u0661\u0662 \u0645", "1899-12-30 12:00:00"},
        {"fa_IR", u"\u06F2\u06F0\u06F2\u06F6/\u06F1\u06F2/\u06F2\u06F8 \u06F1\u06F4:\u06F0\u06F5",
         "2026-12-28 14:05:00"},
        {"fa_IR", u"2026/12/28 2:05 \u0628\u0639\u062F\u0627\u0632\u0638\u0647\u0631", "2026-12-28 14:05:00"},
        {"ja_JP", u"2026/12/28 2:05:00 \u5348\u5F8C", "2026-12-28 14:05:00"},
        {"es_ES", u"28/12/2026 2:05:00 P. M.", "2026-12-28 14:05:00"},
        {"ccp_BD", u"\U00011138\U0001113E/\U00011137\U00011138/\U00011138\U00011136\U00011138\U0001113C",
         "2026-12-28 00:00:00"},
    };
    for (const auto& [name, text, moment] : cases) {
        const ScopedLocale locale{QLocale(name)};
        EXPECT_EQ(ParseDateTime(QString::fromUtf16(text)), At(moment))
            << name << ": " << Visible(QString::fromUtf16(text));
    }

    // The marks of another locale's clock mean nothing, and a mark is a whole word.
    const ScopedLocale arabic{QLocale("ar_EG")};
    for (const char16_t* text : {u"28/12/2026 2:05 \u5348\u5F8C", u"28/12/2026 2:05 \u0645\u0635", u"12 a"})
        EXPECT_FALSE(ParseDateTime(QString::fromUtf16(text))) << Visible(QString::fromUtf16(text));
}

TEST(LocalTime, TellsTheRepeatedHourApart)
{
    const LocalTime first{QDate(2024, 10, 27), QTime(2, 30), true};
    const LocalTime second{first.date, first.time, false};
    // This is 00:30 UTC, so 02:30 with daylight saving is two hours ahead. Without it the same
    // clock time is 01:30 UTC, an hour later.
    EXPECT_EQ(ToMilliseconds(FromLocal(first)), 1729989000000);
    EXPECT_EQ(FromLocal(second) - FromLocal(first), 1h);
    EXPECT_TRUE(ToLocal(FromLocal(first)).daylightSaving);

    // The flag has no effect on a day in January, when there is no daylight saving to apply.
    EXPECT_EQ(FromLocal({QDate(2024, 1, 5), QTime(9, 0), true}), At("2024-01-05 09:00:00"));
    EXPECT_EQ(At("2024-03-31 02:30:00"), At("2024-03-31 03:30:00")) << "the skipped hour";
}

TEST(IntervalWords, KeepsTheSignificantDigits)
{
    EXPECT_EQ(FormatIntervalWords(90s, 10), "1 min 30 sec");
    EXPECT_EQ(FormatIntervalWords(50h + 5s, 10), "50 hr 5 sec");
    // Digits count from the largest unit on: two keep the 1 of the hours and the 3 of 34 minutes,
    // so the 4 becomes 0 and the seconds go.
    EXPECT_EQ(FormatIntervalWords(1h + 34min + 9s, 2), "1 hr 30 min");
    EXPECT_EQ(FormatIntervalWords(0s, 10), "0 sec");
    // A negative interval gives empty text, unlike zero, which is still written out.
    EXPECT_EQ(FormatIntervalWords(-1s, 10), "");
}

} // namespace vellum::test
