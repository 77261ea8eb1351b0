/*
 * Writes a list view as lines of TAB-separated text, first the headings and then the selected rows
 * or the whole list. Headings and cells go through the same AppendLine, so they have equal numbers
 * of columns, and OnOneLine keeps separators out of their text.
 */
#include "client/display/slot/list_text.h"

#include "client/foundation/list_services.h"

namespace vellum::client {

namespace {

constexpr int LongestCell = 254;

// A TAB or a line break inside a cell would move the cells behind it away from their headings.
QString OnOneLine(QString text)
{
    const auto isBreak = [](QChar character) { return character == '\t' || character == '\n' || character == '\r'; };
    if (std::none_of(text.cbegin(), text.cend(), isBreak))
        return text;
    // Pairs go first, so that "a\r\nb" gets one space and not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    std::replace_if(text.begin(), text.end(), isBreak, u' ');
    return text;
}

template <typename TextOf>
void AppendLine(QString& text, int columns, TextOf textOf)
{
    for (int column = 0; column < columns; ++column) {
        if (column > 0)
            text += '\t';
        text += OnOneLine(textOf(column));
    }
    text += u"\r\n";
}

} // namespace

QString ListAsText(const ListView& list, bool selectedOnly)
{
    QString text;
    AppendLine(text, list.ColumnCount(), [&](int column) { return list.Column(column).text; });

    const auto appendRow = [&](int row) {
        AppendLine(text, list.ColumnCount(), [&](int column) {
            QString cell = GetListItemText(list, row, column).left(LongestCell);
            // The cut counts UTF-16 units, so it can fall between the two halves of a surrogate
            // pair.
            if (cell.size() == LongestCell && cell.back().isHighSurrogate())
                cell.chop(1); // half a character
            // Ends the cell at its first null character. Without one indexOf gives -1, for which
            // left returns the whole text.
            return cell.left(cell.indexOf(QChar::Null));
        });
    };
    if (selectedOnly) {
        for (const int row : list.SelectedRowIndexes())
            appendRow(row);
    } else {
        for (int row = 0; row < list.RowCount(); ++row)
            appendRow(row);
    }
    return text;
}

} // namespace vellum::client
