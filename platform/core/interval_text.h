// A length of time in words.
#pragma once

#include <QString>

#include <chrono>

namespace vellum {

// "2 hr 5 min 30 sec". Digits beyond the significant ones count as zeros, and units that are 0 are left out. Gives the
// empty text for a negative interval or no digits.
QString FormatIntervalWords(std::chrono::seconds interval, int significantDigits);

} // namespace vellum
