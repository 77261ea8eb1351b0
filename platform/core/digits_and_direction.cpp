/*
 * Changes how digits and direction show without touching the caller's text, as the two functions
 * that alter text work on copies. One turns the decimal digits of any script into 0 to 9, one
 * recognises the invisible direction marks, and one wraps text in isolates for display.
 */
#include "platform/core/digits_and_direction.h"

#include <QList>

#include <algorithm>

namespace vellum {

namespace {

constexpr QChar FirstStrongIsolate(u'\u2068');
constexpr QChar PopDirectionalIsolate(u'\u2069');

} // namespace

bool IsDirectionMark(char32_t c)
{
    return c == U'\u061C' || c == U'\u200E' || c == U'\u200F' || (c >= U'\u202A' && c <= U'\u202E')
        || (c >= U'\u2066' && c <= U'\u2069');
}

QString WithLatinDigits(QStringView text)
{
    QString latin = text.toString();
    for (qsizetype at = 0; at < latin.size(); ++at) {
        const QChar c = latin[at];
        if (c.unicode() < 0x80)
            continue;
        // A digit pair shrinks from two units to one, so the loop's own step then lands on the
        // next character. A pair that is kept needs the extra step to pass its low half.
        if (c.isHighSurrogate() && at + 1 < latin.size() && latin[at + 1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, latin[at + 1]);
            if (QChar::category(code) == QChar::Number_DecimalDigit)
                latin.replace(at, 2, QChar(u'0' + QChar::digitValue(code)));
            else
                ++at;
        } else if (c.category() == QChar::Number_DecimalDigit) {
            latin[at] = QChar(u'0' + c.digitValue());
        }
    }
    return latin;
}

QString IsolateDirection(const QString& text)
{
    // A text that holds nothing of a right-to-left script reads the same either way.
    const auto leftToRight = [](char32_t c) {
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirFSI:
            return false;
        default:
            return true;
        }
    };
    const auto characters = text.toUcs4();
    if (std::ranges::all_of(characters, leftToRight))
        return text;
    // Each line of a label that takes two keeps its own direction.
    QStringList lines = text.split(u'\n');
    // An isolate ends with its paragraph, so one pair around the whole text would not reach beyond
    // the first line break.
    for (QString& line : lines)
        line = FirstStrongIsolate + line + PopDirectionalIsolate;
    return lines.join(u'\n');
}

} // namespace vellum
