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
    const bool negativeZero = std::signbit(value) && std::isfinite(value) && locale.toDouble(text) == 0;
    return negativeZero ? locale.toString(0.0, form, precision) : text;
}

} // namespace

std::optional<double> ParseNumber(QStringView text)
{
    bool ok = false;
    const double value = UserLocale().toDouble(text.trimmed(), &ok);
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
