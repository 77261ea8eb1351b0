#include "platform/core/number_text.h"

#include "platform/core/digits_and_direction.h"
#include "platform/core/error.h"
#include "platform/core/user_locale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellum {

namespace {

QString Format(double value, char form, int precision)
{
    const QLocale locale = NumberLocale();
    const QString text = locale.toString(value, form, precision);

    // What rounds to zero has no sign.
    const bool negativeZero = std::signbit(value) && value > -1 && ParseNumber(text) == 0.0;
    return negativeZero ? locale.toString(0.0, form, precision) : text;
}

QString WithoutMarks(QStringView text)
{
    QString plain = WithLatinDigits(text);
    plain.removeIf([](QChar c) { return IsDirectionMark(c.unicode()); });
    return plain;
}

// Most texts that come this far are dates or words, and one character tells. Every locale writes its numbers with
// only these of the ASCII characters.
bool MayBeNumber(QStringView text, const QLocale& locale)
{
    const auto plainlyNot = [](QChar c) {
        return c.unicode() < 0x80 && !QStringView(u"0123456789+-.,eE^").contains(c);
    };
    if (std::ranges::any_of(text, plainlyNot))
        return false;
    const QString signs = locale.decimalPoint() + locale.exponential() + locale.negativeSign() + locale.positiveSign();
    return std::ranges::all_of(text, [&signs](QChar c) {
        return c.unicode() < 0x80 || c.isDigit() || c.isSurrogate() || IsDirectionMark(c.unicode()) || c == u'\u2212'
            || signs.contains(c);
    });
}

// The number in Latin digits with a point, as people also type it where the locale has digits of its own. Qt does not
// read back its own text either where the locale's signs hold direction marks or its exponent is several characters,
// such as the Swedish "×10^". A point is read as the decimal point only where it does not group thousands.
double ReadAsLatin(QStringView text, const QLocale& locale, bool& ok)
{
    ok = false;
    if (!MayBeNumber(text, locale))
        return 0;
    QString plain = WithoutMarks(text);
    if (const QString exponent = WithoutMarks(locale.exponential()); exponent.size() > 1)
        plain.replace(exponent, QStringLiteral("e"));
    for (const QString& sign : {WithoutMarks(locale.negativeSign()), QStringLiteral("\u2212")}) {
        if (!sign.isEmpty())
            plain.replace(sign, QStringLiteral("-"));
    }
    if (locale.decimalPoint() != u".") {
        if (locale.groupSeparator() == u"." && plain.contains(u'.'))
            return 0;
        plain.replace(locale.decimalPoint(), QStringLiteral("."));
    }
    QLocale latin = QLocale::c();
    latin.setNumberOptions(QLocale::RejectGroupSeparator);
    return latin.toDouble(plain, &ok);
}

} // namespace

QLocale NumberLocale()
{
    QLocale locale = UserLocale();
    if (locale.zeroDigit() != u"0")
        locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

std::optional<double> ParseNumber(QStringView text)
{
    bool ok = false;
    const QLocale locale = UserLocale();
    double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok)
        value = ReadAsLatin(text.trimmed(), locale, ok);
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
