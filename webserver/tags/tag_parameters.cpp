/*
 * Cuts the parameters out of a tag's contents and splits those that consist of two keyed values.
 * The work is done on views of the caller's text, and only the results are copied.
 * GetTagParameters comes first, since ReadTwoKeys finds a key only when no blank stands before its
 * "=".
 */
#include "webserver/tags/tag_parameters.h"

#include <QStringList>

namespace vellum::webserver {
namespace {

// Only spaces count as blanks; tabs and line breaks stay.
QStringView TrimBlanks(QStringView text)
{
    while (text.startsWith(u' '))
        text = text.sliced(1);
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// The opening must occur in the text, which the caller checks. The last closing counts, so
// "{a{b}c}" gives "a{b}c", and without one the rest of the text is taken.
QStringView Between(QStringView text, QStringView opening, QStringView closing)
{
    const auto rest = text.sliced(text.indexOf(opening) + opening.size());
    const auto end = rest.lastIndexOf(closing);
    return end < 0 ? rest : rest.first(end);
}

// For "dir=Docs xsl=a.xsl" the first value starts at 4 and the other key at 9, so it ends at 8 and
// is "Docs". The second starts at 13, behind the other key, and runs to the end. In "dir=xsl=" the
// maximum keeps the end from falling before the start, and the value is empty.
QString ValueFrom(QStringView parameters, qsizetype start, qsizetype otherKey)
{
    const auto end = otherKey < start ? parameters.size() : std::max(start, otherKey - 1);
    return TrimBlanks(parameters.sliced(start, end - start)).toString();
}

} // namespace

QString GetTagParameters(const QString& contents)
{
    QStringView text = contents;
    if (text.contains(u'{'))
        text = Between(text, u"{", u"}");
    else if (text.contains(u"<!--"))
        text = Between(text, u"<!--", u"-->");

    QStringList pieces;
    // "xml = a.xml" becomes "xml=a.xml". Empty pieces are kept, so no "=" is lost.
    for (const auto piece : text.tokenize(u'='))
        pieces << TrimBlanks(piece).toString();
    return pieces.join(u'=');
}

std::optional<std::pair<QString, QString>> ReadTwoKeys(const QString& parameters, QStringView firstKey,
                                                       QStringView secondKey)
{
    const auto first = parameters.lastIndexOf(firstKey, -1, Qt::CaseInsensitive);
    const auto second = parameters.lastIndexOf(secondKey, -1, Qt::CaseInsensitive);
    if (first < 0 || second < 0)
        return std::nullopt;
    return std::pair(ValueFrom(parameters, first + firstKey.size(), second),
                     ValueFrom(parameters, second + secondKey.size(), first));
}

} // namespace vellum::webserver
