#include "platform/core/number_text.h"

#include "platform/core/error.h"
#include "platform/core/user_locale.h"

#include <cmath>
#include <limits>

namespace vellum {

namespace {

QString Format(double value, char form, int precision)
{
    QLocale locale = UserLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString text = locale.toString(value, form, precision);

    // What rounds to zero has no sign.
    const bool negativeZero = std::signbit(value) && value > -1 && ParseNumber(text) == 0.0;
    return negativeZero ? locale.toString(0.0, form, precision) : text;
}

// Qt writes an exponent sign of several characters, such as the Swedish "×10^", but does not read it.
double ReadWithLongExponent(QStringView text, const QLocale& locale, bool& ok)
{
    const auto sign = locale.exponential();
    const auto at = text.indexOf(sign);
    if (sign.size() < 2 || at < 0)
        return 0;
    bool hasMantissa = false;
    const double mantissa = locale.toDouble(text.first(at), &hasMantissa);
    const int exponent = locale.toInt(text.sliced(at + sign.size()), &ok);
    ok = ok && hasMantissa;
    const auto plain = QByteArray::number(mantissa, 'f', QLocale::FloatingPointShortest);
    return ok ? (plain + 'e' + QByteArray::number(exponent)).toDouble(&ok) : 0;
}

} // namespace

std::optional<double> ParseNumber(QStringView text)
{
    bool ok = false;
    const QLocale locale = UserLocale();
    double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok)
        value = ReadWithLongExponent(text.trimmed(), locale, ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

QString FormatNumber(double value)
{
    return Format(value, 'g', std::numeric_limits<double>::digits10);
}

QString FormatFixed(double value, int decimals)
{
    return Format(value, 'f', decimals);
}

qint32 RoundToLong(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max()))
        throw Error(ErrorCode::Overflow);
    return static_cast<qint32>(rounded);
}

} // namespace vellum
