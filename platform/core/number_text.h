// Numbers as the user writes and reads them, and rounding to whole numbers.
#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace vellum {

// Accepts surrounding blanks, a sign, groups of thousands and an exponent. The result is always finite.
std::optional<double> ParseNumber(QStringView text);

// The locale in which numbers are written for people: the user's, unless it has digits of its own. Then they are
// written as its dates and times are, in Latin digits, with the point and the minus that go with those digits.
QLocale NumberLocale();

// Up to 15 significant digits and no thousands separators.
QString FormatNumber(double value);

// Exactly that many decimals and no thousands separators.
QString FormatFixed(double value, int decimals);

// Rounds halves to the even neighbour. Raises the overflow error outside the 32-bit range.
qint32 RoundToLong(double value);

} // namespace vellum
