/*
 * Walks a text by whole code points and puts escapes in place of those a reader could not see or
 * could mistake. Both public functions share one test for hidden characters and one escape form.
 * The field variant also escapes commas and backslashes and cuts long input.
 */
#include "platform/core/outside_text.h"

#include <QList>

namespace vellum {
namespace {

QString Escaped(char32_t character)
{
    return "\\u{" + QString::number(static_cast<uint>(character), 16).toUpper() + u'}';
}

bool IsHidden(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    switch (QChar::direction(character)) {
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

} // namespace

QString OutsideField(const QString& text)
{
    const auto characters = text.toUcs4();
    // The limit counts characters read, not written: 100 commas are all kept and give 600
    // characters of escapes.
    const auto kept = std::min<qsizetype>(characters.size(), LongestOutsideField);
    QString field;
    field.reserve(kept);
    for (qsizetype at = 0; at < kept; ++at) {
        const char32_t character = characters[at];
        if (character == u'\\')
            field += QStringLiteral("\\\\");
        else if (character == u',' || IsHidden(character))
            field += Escaped(character);
        else
            field += QString::fromUcs4(&character, 1);
    }
    if (kept < characters.size())
        field += QString("…[%1 characters]").arg(characters.size());
    return field;
}

QString WithHiddenCharactersShown(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const char32_t character : text.toUcs4())
        shown += IsHidden(character) ? Escaped(character) : QString::fromUcs4(&character, 1);
    return shown;
}

} // namespace vellum
