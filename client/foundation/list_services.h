// What the controls do alike with their lists, trees and toolbars. Rows and columns count from 0.
#pragma once

#include "platform/ui/recordset_list.h"

#include <optional>

namespace vellum {
class Toolbar;
class TreeView;
} // namespace vellum

namespace vellum::client {

// The centre of the selected node's text, in the tree's viewport; it may be scrolled out of view.
std::optional<QPoint> GetSelectedNodePosition(const TreeView& tree);

// Up for ascending.
SortArrow GetSortIndicator(Qt::SortOrder sortOrder);
void SetListViewColumnImage(ListView& list, int column, SortArrow image);

// Takes the arrow away and makes the order descending, so that the next click on the sort column sorts ascending.
void ResetListSortIndicator(ListView& list);

// What a click on a header does to the sort state: the sort column flips its order, another becomes the ascending sort
// column. The arrow follows; the rows are not sorted yet.
void ChooseSortColumn(ListView& list, int column);

// Orders numbers and dates by value, as SortedRows does; equal rows keep their order. A key or order that is not
// given stays as the list has it. False when there is no such column.
bool SortListView(RecordsetList& list, std::optional<int> sortKey = {}, std::optional<Qt::SortOrder> sortOrder = {});

QString GetListItemText(const ListView& list, int row, int column);
bool IsListItemSelected(const ListView& list, int row);
// No row stays selected or focused.
void ClearListSelection(ListView& list);

// Gives every field a column keyed by its name, new ones at the end. A record set that is not open leaves no columns.
void SyncListColumns(ListView& list, const Recordset& recordset, bool removeMissing);

// Fits the buttons to their captions at once, so that their rectangles and the toolbar's size hint can be read.
void AutoSizeToolbarButtons(Toolbar& toolbar);

} // namespace vellum::client
