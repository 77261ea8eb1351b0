// The grammar of an import's cells: the blanks around them, numbers with a decimal point, and times. Free of the store.
#pragma once

#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>

namespace vellum::archive::csv {

bool IsDigit(char c);
bool AllDigits(std::string_view text);
// Without the blanks and tabs around it.
std::string_view Trimmed(std::string_view text);

enum class ValueProblem { None, DecimalComma, NoNumber, OutOfRange };

// A number with a decimal point and an optional exponent.
ValueProblem ReadNumber(std::string_view text, double& value);

// "1,5" and "1.234,5", for which it gives the number as it is written with a decimal point.
std::optional<std::string> WithDecimalPoint(std::string_view text);

// Milliseconds since 1970 in UTC from "YYYY-MM-DD HH:MM[:SS[.fff]]", with "T" for the blank and an optional "Z",
// "+HH:MM" or "-HH:MM"; nothing for any other text.
std::optional<qint64> ReadTime(std::string_view text);

} // namespace vellum::archive::csv
