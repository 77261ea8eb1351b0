/*
 * Escapes text for HTML and converts name-value pairs to and from their form encoding.
 * DecodeValues splits on the raw separators before it decodes each part, and EncodeValues encodes
 * each part before it joins them, so that a "&" or "=" within a value survives both ways.
 */
#include "platform/pages/encoding.h"

#include "platform/core/utf8_text.h"

#include <cctype>

namespace vellum::pages {
namespace {

QString UrlDecode(QByteArray text)
{
    // The plus signs go first: "a+b%2Bc" becomes "a b+c", where the other order would turn the
    // encoded plus into a blank too.
    return Utf8Text(QByteArray::fromPercentEncoding(text.replace('+', ' ')));
}

bool IsHexDigit(char character)
{
    return std::isxdigit(static_cast<unsigned char>(character)) != 0;
}

} // namespace

QString HtmlEncode(QStringView text)
{
    QString encoded;
    encoded.reserve(text.size());
    for (const QChar character : text) {
        switch (character.unicode()) {
        case '&':
            encoded += u"&amp;";
            break;
        case '<':
            encoded += u"&lt;";
            break;
        case '>':
            encoded += u"&gt;";
            break;
        case '"':
            encoded += u"&quot;";
            break;
        case '\'':
        case '@':
        case '\r':
            // An HTML parser would read a raw carriage return as a line feed; "&#13;" keeps it.
            encoded += QStringLiteral("&#%1;").arg(int{character.unicode()});
            break;
        default:
            encoded += character;
        }
    }
    return encoded;
}

QString UrlEncode(const QString& text)
{
    // A real plus sign is "%2B" by now, so only blanks become plus signs.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(" ").replace(' ', '+'));
}

bool IsWellEncoded(QByteArrayView text)
{
    for (auto at = text.indexOf('%'); at >= 0; at = text.indexOf('%', at + 1)) {
        const auto digits = text.sliced(at + 1);
        if (digits.size() < 2 || !IsHexDigit(digits[0]) || !IsHexDigit(digits[1]) || digits.startsWith("00"))
            return false;
    }
    return !text.contains('\0');
}

NamedValues DecodeValues(const QByteArray& text)
{
    NamedValues values;
    for (const auto& pair : text.split('&')) {
        // Pairs without a name or an equals sign are dropped; "a=b=c" gives "a" the value "b=c".
        if (const auto equals = pair.indexOf('='); equals > 0)
            values.append({UrlDecode(pair.first(equals)), UrlDecode(pair.sliced(equals + 1))});
    }
    return values;
}

QByteArray EncodeValues(const NamedValues& values)
{
    QStringList pairs;
    for (const auto& [name, value] : values)
        pairs << UrlEncode(name) + u'=' + UrlEncode(value);
    return pairs.join(u'&').toLatin1();
}

QString FindValue(const NamedValues& values, QStringView name)
{
    for (const auto& candidate : values) {
        if (name.compare(candidate.name, Qt::CaseInsensitive) == 0)
            return candidate.value;
    }
    return {};
}

} // namespace vellum::pages
