/*
 * Keeps the column descriptions and the one sort arrow, and answers Qt's questions about headers,
 * texts and alignment from them. Cell texts come from the subclass through CellText, and a removed
 * column is passed on to it through RemoveCells while Qt is being notified.
 */
#include "platform/ui/list_model.h"

namespace vellum {

void ListModel::AddColumn(const ListColumn& column)
{
    const int end = columnCount({});
    beginInsertColumns({}, end, end);
    m_columns.push_back(column);
    endInsertColumns();
}

void ListModel::RemoveColumn(int column)
{
    beginRemoveColumns({}, column, column);
    m_columns.erase(m_columns.begin() + column);
    RemoveCells(column);
    // With the arrow on column 3, removing column 1 moves it to 2, and removing column 3 leaves no
    // arrow.
    if (column <= m_arrowColumn)
        m_arrowColumn = column == m_arrowColumn ? -1 : m_arrowColumn - 1;
    endRemoveColumns();
}

void ListModel::SetArrow(int column, SortArrow arrow)
{
    // Setting None on a column without the arrow ends here, so it does not clear another column's
    // arrow.
    if (column < 0 || column >= columnCount({}) || Arrow(column) == arrow)
        return;
    m_arrowColumn = column;
    m_arrow = arrow;
    // The whole header is announced, as the arrow may have left another column.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount({}) - 1);
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return CellText(index.row(), index.column());
    return role == Qt::TextAlignmentRole ? Alignment(index.column()) : QVariant();
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount({}))
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].text;
    return role == Qt::TextAlignmentRole ? Alignment(section) : QVariant();
}

QVariant ListModel::Alignment(int column) const
{
    return (m_columns[column].alignment | Qt::AlignVCenter).toInt();
}

} // namespace vellum
