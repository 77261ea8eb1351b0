// The columns of a ListView. A subclass holds the rows.
#pragma once

#include "platform/ui/list_view.h"

#include <QAbstractTableModel>

namespace vellum {

// Splits the work with its subclass: columns and arrow are kept here, rows there. ListView reads
// both through this interface and needs no knowledge of how rows are stored.
class ListModel : public QAbstractTableModel
{
public:
    const std::vector<ListColumn>& Columns() const { return m_columns; }
    void AddColumn(const ListColumn& column);
    void RemoveColumn(int column);

    SortArrow Arrow(int column) const { return column == m_arrowColumn ? m_arrow : SortArrow::None; }
    void SetArrow(int column, SortArrow arrow);

    virtual int RowCount() const = 0;
    virtual QString CellText(int row, int column) const = 0;
    // The subclass has to announce this change to Qt itself.
    virtual void ClearRows() = 0;

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : RowCount(); }
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    // Called after the column has left m_columns but before Qt hears that the removal is complete.
    virtual void RemoveCells(int column) = 0;

private:
    QVariant Alignment(int column) const;

    std::vector<ListColumn> m_columns;
    // Having a single index means that at most one column shows an arrow; -1 stands for none.
    int m_arrowColumn = -1;
    SortArrow m_arrow = SortArrow::None;
};

} // namespace vellum
