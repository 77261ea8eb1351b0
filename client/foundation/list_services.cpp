/*
 * Keeps a list's sort state, columns and selection in step with what the user does, with small
 * helpers for trees and toolbars. ChooseSortColumn sets the sort key, order and arrow, and
 * SortListView moves the rows by handing the result of SortedRows to the list. SortListView does
 * not set the arrow itself, so a caller that sorts directly has to see to it.
 */
#include "client/foundation/list_services.h"

#include "client/foundation/list_order.h"
#include "client/foundation/window_helpers.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/tree_view.h"

#include <QLayout>

namespace vellum::client {

std::optional<QPoint> GetSelectedNodePosition(const TreeView& tree)
{
    const auto* node = tree.SelectedNode();
    const auto text = node ? tree.TextRect(*node) : QRect();
    // No selected node and a node whose text has an empty rectangle both end as nullopt.
    return text.isEmpty() ? std::nullopt : std::optional(text.center());
}

SortArrow GetSortIndicator(Qt::SortOrder sortOrder)
{
    return sortOrder == Qt::AscendingOrder ? SortArrow::Up : SortArrow::Down;
}

void SetListViewColumnImage(ListView& list, int column, SortArrow image)
{
    list.SetHeaderArrow(column, image);
}

void ResetListSortIndicator(ListView& list)
{
    list.SetSortOrder(Qt::DescendingOrder);
    SetListViewColumnImage(list, list.SortKey(), SortArrow::None);
}

void ChooseSortColumn(ListView& list, int column)
{
    // Worked out before SetSortKey overwrites the key that it compares with. After
    // ResetListSortIndicator the order is descending, so the same column turns ascending here.
    const bool flipToDescending = column == list.SortKey() && list.SortOrder() == Qt::AscendingOrder;
    list.SetSortKey(column);
    list.SetSortOrder(flipToDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    SetListViewColumnImage(list, column, GetSortIndicator(list.SortOrder()));
}

bool SortListView(RecordsetList& list, std::optional<int> sortKey, std::optional<Qt::SortOrder> sortOrder)
{
    const int column = sortKey.value_or(list.SortKey());
    // Also catches the list's own sort key when that names no column, before any state has
    // changed.
    if (column < 0 || column >= list.ColumnCount())
        return false;
    const BusyPointer busy;
    list.SetSortKey(column);
    list.SetSortOrder(sortOrder.value_or(list.SortOrder()));
    list.Reorder(SortedRows(list.ColumnValues(column), list.SortOrder()));
    return true;
}

QString GetListItemText(const ListView& list, int row, int column)
{
    return list.CellText(row, column);
}

bool IsListItemSelected(const ListView& list, int row)
{
    return list.IsRowSelected(row);
}

void ClearListSelection(ListView& list)
{
    list.selectionModel()->clear();
}

void SyncListColumns(ListView& list, const Recordset& recordset, bool removeMissing)
{
    if (!recordset.IsOpen()) {
        list.ClearColumns();
        return;
    }
    // Runs from the last column down, so that a removal does not shift the columns still to be
    // checked. A column with an empty key goes too, as does one that differs from its field in
    // letter case.
    for (int column = list.ColumnCount() - 1; removeMissing && column >= 0; --column) {
        const auto& key = list.Column(column).key;
        if (key.isEmpty() || recordset.IndexOf(key, Qt::CaseSensitive) < 0)
            list.RemoveColumn(column);
    }
    for (const auto& field : recordset.Fields()) {
        // 2500 twips at 15 to the pixel are 166.67, so such a column gets 167 pixels.
        const int width = field.Name().contains("DateTime") ? TwipsToPixels(2500) : ListColumn::DefaultWidth;
        list.AddColumn({field.Name(), field.Name(), width});
    }
}

void AutoSizeToolbarButtons(Toolbar& toolbar)
{
    // activate() redoes the layout only when it is out of date, so it is invalidated first.
    toolbar.layout()->invalidate();
    toolbar.layout()->activate();
}

} // namespace vellum::client
