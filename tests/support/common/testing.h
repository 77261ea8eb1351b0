// What every test includes: GoogleTest, readable failures for our types, and waiting for a condition.
#pragma once

#include "platform/core/error.h"
#include "platform/core/variant.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <ostream>

void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);
std::ostream& operator<<(std::ostream& out, const QString& text);

namespace vellum {

void PrintTo(const Variant& value, std::ostream* out);

namespace test {

// English (United States), and a zone with daylight saving, so that no test passes only where local time is UTC.
void UseTestLocaleAndZone();

// Local time from its ISO text: At("2024-05-03 14:30:00").
Time At(const char* localTime);

// Marks that show nothing, such as the right-to-left marks of Arabic dates, written out so that a failure shows them.
QString Visible(const QString& text);

// The sets of digits that a text holds, each named by its zero: "0" for Latin digits, "\u0660" for Arabic-Indic ones.
QStringList DigitSets(const QString& text);

// Runs the event loop until the condition holds; false when it does not in time.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds limit = std::chrono::seconds(30));

// For EXPECT_TRUE(Raises(ErrorCode::Overflow, [] { ... })).
template <typename Code, typename Step>
::testing::AssertionResult Raises(Code code, Step&& step)
{
    const auto error = Attempt(step);
    if (!error)
        return ::testing::AssertionFailure() << "nothing was raised";
    if (!error->Is(code))
        return ::testing::AssertionFailure() << "raised " << error->Number() << ": " << error->what();
    return ::testing::AssertionSuccess();
}

} // namespace test
} // namespace vellum
