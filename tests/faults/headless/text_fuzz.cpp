// Dates, date patterns, numbers, periods, cipher text and settings files.
#include "archive/protocol/parameter_values.h"
#include "archive/protocol/tag_values.h"
#include "archive/protocol/wire.h"
#include "platform/core/date_parser.h"
#include "platform/core/date_pattern.h"
#include "platform/core/number_text.h"
#include "platform/core/user_locale.h"
#include "platform/pages/encoding.h"
#include "platform/pages/profile.h"
#include "tests/faults/harness/fuzzer.h"
#include "tests/support/site/test_folder.h"
#include "webserver/application/settings.h"
#include "webserver/login/cipher.h"

#include <cmath>

namespace vellum::test {
namespace {

// The order and count matter, because an input's length modulo the count is the index: nine bytes
// give 9 % 7 = 2, en_GB.
const QList<QLocale> SomeLocales = {QLocale("en_US"), QLocale("de_DE"), QLocale("en_GB"), QLocale("fr_FR"),
                                    QLocale("sv_SE"), QLocale("ja_JP"), QLocale("de_CH")};

// The input's length picks the locale.
void FuzzText(const Corpus& corpus, const std::function<void(const QString&)>& check,
              const QList<QLocale>& locales = SomeLocales)
{
    Fuzz(corpus, [&](const QByteArray& input) {
        // The length is in bytes, before decoding, so an empty input takes the first locale. The
        // list must not be empty, or the remainder would divide by zero.
        const auto& chosen = locales[input.size() % locales.size()];
        const ScopedLocale locale(chosen);
        SCOPED_TRACE(chosen.name());
        check(QString::fromUtf8(input));
    });
}

} // namespace

TEST(Fuzz, Dates)
{
    const QByteArray adlamJanuary = "\U0001E905\U0001E92D\U0001E945\U0001E924\U0001E92E";
    const Corpus corpus{{"5/3/2024 2:30 PM", "2024-05-03 14:30:59", "27 October 2024 02:30:00 DST", "3. Mai 24",
                         "31.03.2024 02:30", "Friday, May 3, 2024", "12:00 am", "31 Dec 9999 23:59:59", "1/1/0100",
                         "29\u200F/2\u200F/2024 9:05:07 AM", "19 " + adlamJanuary + " 2024 12:00:00",
                         "\u0662\u0669\u200F/\u0662\u200F/\u0662\u0660\u0662\u0664 \u0669:\u0660\u0665 \u0645"},
                        {"/",         ".",      ":",      "-",          ",",      "T",      "AM",
                         "PM",        "DST",    "Feb",    "März",       "29",     "0001",   "1899",
                         "24",        "\u200F", "\u061C", adlamJanuary, "\u0645", "\u0635", "\u0661\u0662",
                         "\U00011137"}};
    const auto check = [](const QString& text) {
        if (const auto time = protocol::ParseDateText(text)) {
            // The written form is expected to hold whole seconds. Floor goes down for times before
            // the epoch too, so -0.25 s becomes -1 s and not 0.
            EXPECT_EQ(protocol::ParseDateText(protocol::FormatDateText(*time)),
                      std::chrono::floor<std::chrono::seconds>(*time));
            // Compares texts and not moments, as this form drops part of the time, such as a
            // fraction of a second. Writing what was read back must give the same text again.
            const auto general = FormatGeneralDate(*time);
            EXPECT_EQ(FormatGeneralDate(ParseDateTime(general).value_or(Time())), general);
            // As the summary stores it, which tells the repeated hour apart only by a marker of its own.
            const auto local = ToLocal(std::chrono::floor<std::chrono::seconds>(*time));
            // The pattern has no daylight saving marker, so that flag is left out of the
            // comparison.
            const auto stored = ParseLocalTime(FormatDateTime(*time, u"dd mmmm yyyy HH:MM:SS"));
            EXPECT_TRUE(stored && stored->date == local.date && stored->time == local.time);
        }
    };
    // Arabic dates hold right-to-left marks and digits of their own, and Adlam month names lie beyond 16 bits.
    FuzzText(corpus, check, SomeLocales + QList{QLocale("ar_EG"), QLocale("fa_IR"), QLocale("ff_Adlm_SN")});
}

TEST(Fuzz, DatePatterns)
{
    const Corpus corpus{{"dd mmmm yyyy HH:MM:SS", R"(dddd "the" d\. h:nn AM/PM)", "m/d/yy h:m:s a/p"},
                        {"d", "m", "y", "h", "n", "s", "AM/PM", "A/P", "tt"}};
    // Allows ten characters of output for each one of the pattern, so that no field writes far too
    // much. An empty pattern has the bound 0 and must give empty text.
    FuzzText(corpus, [](const QString& pattern) {
        for (const auto time : {At("2024-05-03 14:30:00"), ZeroDate(), At("9999-12-31 23:59:59")})
            EXPECT_LE(FormatDateTime(time, pattern).size(), 10 * pattern.size());
    });
}

TEST(Fuzz, Numbers)
{
    const Corpus corpus{{"1,234.5", " -0,5e-3 ", "1.234.567,89", "2147483647.5", "True", "1.7976931348e308",
                         "\u061C-\u0667\u0660\u066B\u0665"},
                        {",", ".", "e", "E+", "-", "+", "\u202F", "\u2212", "000", "\u066B", "\u066C", "\u0660",
                         "\u061C", "\u200E", "\u0627\u0633", "\u00D710^"}};
    FuzzText(
        corpus,
        [](const QString& text) {
            if (const auto number = ParseNumber(text)) {
                // A number too large for a double must be refused, not read as infinity. On
                // failure the assertion leaves the lambda, so the steps below can count on a
                // finite number.
                ASSERT_TRUE(std::isfinite(*number));
                // Fifteen digits round the very largest numbers up to one that is too large.
                if (std::abs(*number) < 1e308) {
                    // The tolerance grows with the number: 1234.5 may come back off by about
                    // 1.2e-11, while 0 has to come back exactly.
                    EXPECT_NEAR(ParseNumber(FormatNumber(*number)).value_or(NullNumber), *number,
                                std::abs(*number) * 1e-14);
                }
                EXPECT_TRUE(ParseNumber(FormatFixed(*number, 2)));
            }
            // Walks the enum by number, which needs values without gaps and Duration as the last;
            // a type added after it would go untested.
            for (int type = 0; type <= static_cast<int>(AttributeDataType::Duration); ++type) {
                const auto value = OrNothing([&] { return protocol::ToTagValue(text, AttributeDataType(type)); });
                EXPECT_FALSE(Attempt([&] { protocol::Decode<Variant>(protocol::Encode(value)); })) << type;
            }
        },
        SomeLocales + QList{QLocale("ar_EG"), QLocale("fa_IR")});
}

TEST(Fuzz, Periods)
{
    const Corpus corpus{{"90", "8 Hours", "5m 30s", "=Now()-8h", "=now() + 1d 30m - 10 SECS", "1.5 weeks"},
                        {"=Now()", "+", "-", "d", "h", "m", "s", "w", "days", "min", ".", "99999999"}};
    FuzzText(corpus, [](const QString& text) {
        // Refused text counts as zero and passes; the point is that a period that was read is not
        // negative.
        const auto period = OrNothing([&] { return protocol::ReadPeriod({"Period", text}); });
        EXPECT_GE(period.value_or(std::chrono::milliseconds()).count(), 0);
        const auto moment = OrNothing([&] { return protocol::ReadMoment({"Start", text}, Now()); });
        // Refused text falls back on Time(), which therefore has to be a calendar time itself.
        EXPECT_TRUE(protocol::IsCalendarTime(moment.value_or(Time())));
    });
}

TEST(Fuzz, Cookies)
{
    using namespace webserver;
    // A name that is only a byte order mark was once dropped on its way back.
    const Corpus corpus{{"username=engineer&password=" + EncryptString("secret", 777).toUtf8(), "00FFa0", "a=b+%C3%A4",
                         "\xEF\xBB\xBF="},
                        {"&", "=", "%", "%00", "+", "FF", "password="}};
    Fuzz(corpus, [](const QByteArray& input) {
        const auto key = static_cast<qint32>(qHash(input, 0));
        const auto values = pages::DecodeValues(input);
        const auto encoded = pages::EncodeValues(values);
        const auto decoded = pages::DecodeValues(encoded);
        // Checked before the loop, which indexes decoded by the size of values. The input is not
        // compared with encoded, because the same value can be escaped in several ways.
        ASSERT_EQ(decoded.size(), values.size());
        for (qsizetype at = 0; at < values.size(); ++at)
            EXPECT_TRUE(decoded[at].name == values[at].name && decoded[at].value == values[at].value) << at;
        EXPECT_FALSE(encoded.contains(';') || encoded.contains('\n'));

        const auto plain = QString::fromLatin1(input);
        // Clearing the sign bit gives a key from 0 to INT_MAX, so -1 becomes 2147483647. Latin-1
        // turns each byte into one character, so any input can serve as plain text.
        EXPECT_EQ(DecryptString(EncryptString(plain, key & INT_MAX), key & INT_MAX), plain);
        // This text need not come from EncryptString, and the key may be negative. The result must
        // still have one character for each one HexToString gives.
        for (const auto& cipherText : {plain, pages::FindValue(values, u"password")})
            EXPECT_EQ(DecryptString(cipherText, key).size(), HexToString(cipherText).size());
    });
}

// The first three lines are the section, the key and the value to write; the rest is the file.
TEST(Fuzz, Settings)
{
    namespace profile = pages::profile;
    const Corpus corpus{{"Server\nProject\nWorks\n[Server]\r\nServer = here\r\n; note\r\n\r\n[Kept]\r\nKey='1'\r\n",
                         "New\nKey\n\"a\"\nloose=1\n[Kept]\nKey=2\n[Settings]\nLoginCookieKey=7\nRedirectHosts=a,b"},
                        {"[", "]", "=", ";", "[Kept]", "[]", "Key="}};
    const TestFolder folder;
    const auto file = folder.PathOf("VellumSvr.ini");
    Fuzz(corpus, [&](const QByteArray& input) {
        const auto lines = input.split('\n');
        // Missing lines give empty strings, so an input of one line still runs, with an empty key,
        // value and file.
        const QString section = lines.value(0), key = lines.value(1), value = lines.value(2);
        folder.Write("VellumSvr.ini", lines.mid(3).join('\n'));
        webserver::cInifile settings(file);
        EXPECT_GE(webserver::ReadSettings(settings).LoginCookieKey, 0);

        // Taken before the write, so that the last check can tell whether another section was
        // changed.
        const auto kept = profile::ReadValue(file, "Kept", "Key");
        if (!profile::WriteValue(file, section, key, value))
            return;
        const auto read = profile::ReadValue(file, section, key);
        // Contains, not equal, because reading may give less than was written, such as a value
        // without its quotes. An empty result passes as well.
        EXPECT_TRUE(read && value.contains(*read));
        EXPECT_TRUE(profile::RemoveSection(file, section));
        // Removing a section called Kept, in any case or with spaces around it, may take this key
        // along, so the check is for other names only.
        if (section.trimmed().compare("Kept", Qt::CaseInsensitive) != 0) {
            EXPECT_EQ(profile::ReadValue(file, "Kept", "Key"), kept);
        }
    });
}

} // namespace vellum::test
