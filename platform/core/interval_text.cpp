/*
 * Splits seconds into hours, minutes and seconds and spends a budget of digits on them from the
 * largest unit down.
 */
#include "platform/core/interval_text.h"

#include "platform/core/user_locale.h"

#include <QStringList>

#include <array>

namespace vellum {

namespace {

std::array<const char*, 3> UnitWords()
{
    switch (UserLocale().language()) {
    case QLocale::English:
        return {"hr", "min", "sec"};
    case QLocale::German:
        return {"Std.", "Min.", "Sek."};
    default:
        return {"h", "min", "s"};
    }
}

} // namespace

QString FormatIntervalWords(std::chrono::seconds interval, int significantDigits)
{
    const qint64 total = interval.count();
    if (total < 0 || significantDigits < 1)
        return {};

    const auto words = UnitWords();
    // Hours do not roll over into days: 90061 seconds give 25, 1 and 1.
    const std::array counts = {total / 3600, total / 60 % 60, total % 60};
    QStringList parts;
    qsizetype digitsLeft = significantDigits;
    for (size_t unit = 0; unit < counts.size() && digitsLeft > 0; ++unit) {
        if (counts[unit] == 0)
            continue;
        const QString digits = QString::number(counts[unit]);
        // With 2 digits, 3 hours 47 minutes become 3 and 40: the 3 leaves one digit, which keeps
        // the 4, and a zero fills up the rest.
        parts << digits.left(digitsLeft).leftJustified(digits.size(), '0') + ' ' + words[unit];
        digitsLeft -= digits.size();
    }
    // Only an interval of 0 leaves no parts.
    return parts.isEmpty() ? QString("0 ") + words.back() : parts.join(' ');
}

} // namespace vellum
