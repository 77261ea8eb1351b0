/*
 * Fills a slot's list from a recordset, with one function for each kind of result. Each prepares
 * the list's columns, describes through ColumnSource entries which field and format feed each
 * column, and passes both to Show, which hands over the records and fits the widths. The columns
 * must stand before Show runs, because it measures them. The two snapshot views finish by
 * scrolling to the last row.
 */
#include "client/display/views/data_lists.h"

#include "client/display/slot/slot.h"
#include "client/display/views/typed_columns.h"
#include "client/foundation/list_services.h"
#include "client/foundation/locale_text.h"
#include "client/foundation/window_helpers.h"
#include "platform/core/date_pattern.h"

namespace vellum::client {

namespace {

constexpr int TimeColumnWidth = TwipsToPixels(2500);
constexpr int WidestFittedColumn = 320;
// Half of these are measured from the top and half from the bottom, so the cost of fitting does
// not grow with the number of records.
constexpr int RowsToFit = 40;
constexpr int CellPadding = 16;
constexpr int HeaderPadding = 28; // leaves room for the sort arrow

// A cell that is no date, or one before `firstYear`, keeps its own text.
ColumnSource::Format DateFormat(int firstYear = 1)
{
    // The limit and the pattern are worked out once here and kept in the returned function, not
    // once for each cell.
    const Time earliest = FromLocal({QDate(firstYear, 1, 1), QTime(0, 0)});
    return [earliest, pattern = DatePattern(GetDefaultDateTimeFormat(false))](const Field& field, int row) {
        const auto time = field.TimeAt(row);
        return time && *time >= earliest ? pattern.Format(*time) : field.TextAt(row);
    };
}

// Columns of the default width grow to hold their heading and the first and last rows.
void Show(RecordsetList& list, const Recordset& records, std::vector<ColumnSource> sources = {})
{
    list.ShowRecords(records, std::move(sources));
    const QFontMetrics metrics = list.fontMetrics();
    const int lastRow = list.RowCount() - 1;
    for (int column = 0; column < list.ColumnCount(); ++column) {
        // A column with any other width is left alone, which keeps widths that were set on purpose
        // or grown by an earlier call.
        if (list.columnWidth(column) != ListColumn::DefaultWidth)
            continue;
        int width = metrics.horizontalAdvance(list.Column(column).text) + HeaderPadding;
        // With 100 rows this measures rows 0 to 19 and 99 to 80. A shorter list has some rows
        // measured twice, which does not change the maximum, and an empty one is fitted to its
        // headings.
        for (int row = 0; row < std::min(RowsToFit / 2, list.RowCount()); ++row) {
            for (const int sample : {row, lastRow - row})
                width = std::max(width, metrics.horizontalAdvance(list.CellText(sample, column)) + CellPadding);
        }
        // std::clamp requires DefaultWidth to be no greater than WidestFittedColumn; keep that in
        // mind when changing either.
        list.setColumnWidth(column, std::clamp(width, ListColumn::DefaultWidth, WidestFittedColumn));
    }
}

// Drops the rows whose first field is empty. The same row numbers are selected from every field,
// so the columns stay aligned: if only row 1 of three has no time, rows 0 and 2 remain in each.
Recordset RowsWithTime(const Recordset& result)
{
    std::vector<int> rows;
    for (int row = 0; row < result.RecordCount(); ++row) {
        const Field& times = result.FieldAt(0);
        if (times.Type() == FieldType::Text ? !times.Texts()[row].isEmpty() : !times.IsNull(row))
            rows.push_back(row);
    }
    // When nothing was dropped, the result is returned as it is and no field has to be rebuilt.
    if (std::ssize(rows) == result.RecordCount())
        return result;
    std::vector<Field> fields;
    for (const Field& field : result.Fields())
        fields.push_back(field.Select(rows));
    return Recordset(std::move(fields));
}

} // namespace

void DisplayTrendList(Slot& slot, const Recordset& result)
{
    RecordsetList& list = slot.List();
    SyncListColumns(list, result, true);
    ResetListSortIndicator(list);

    std::vector<ColumnSource> sources{{0, DateFormat()}};
    // Fields are found by the column's heading, not by its position. The numbers looked up in the
    // full result also fit the filtered one, since RowsWithTime keeps the order of the fields.
    for (int column = 1; column < list.ColumnCount(); ++column)
        sources.push_back({result.IndexOf(list.Column(column).text, Qt::CaseSensitive)});
    Show(list, RowsWithTime(result), std::move(sources));
}

void DisplayAlarmList(Slot& slot, const Recordset& result)
{
    RecordsetList& list = slot.List();
    SyncListColumns(list, result, true);
    ResetListSortIndicator(list);

    // A time of day alone reads as a moment of 1899.
    const ColumnSource::Format dates = DateFormat(1900);
    // The first column has no date format and shows its field as it stands; the others share one.
    std::vector<ColumnSource> sources{{0}};
    for (int field = 1; field < result.FieldCount(); ++field)
        sources.push_back({field, dates});
    Show(list, result, std::move(sources));
}

void DisplaySnapshotCrossTab(Slot& slot, const Recordset& history)
{
    RecordsetList& list = slot.List();
    SyncListColumns(list, history, true);

    std::vector<ColumnSource> sources;
    sources.reserve(list.ColumnCount());
    // Column and field numbers are taken to be the same here, and the date format goes to the
    // column headed DateTime.
    for (int column = 0; column < list.ColumnCount(); ++column)
        sources.push_back({column, list.Column(column).text == u"DateTime" ? DateFormat() : nullptr});
    Show(list, history, std::move(sources));
    list.EnsureVisible(list.RowCount() - 1);
}

void DisplaySnapshotList(Slot& slot, const Recordset& history)
{
    RecordsetList& list = slot.List();
    // The Attribute column tells whether the list already has this layout. If it does, the columns
    // and their fitted widths survive a refresh.
    if (list.ColumnIndex("Attribute") < 0) {
        list.ClearColumns();
        list.AddColumn({"DateTime", "DateTime", TimeColumnWidth});
        list.AddColumn({"Attribute", "Attribute"});
        list.AddColumn({"Value", "Value"});
    }
    ResetListSortIndicator(list);

    const int attributes = history.FieldCount() - 1;
    const Field snapshotTimes = AsTimes(history, 0);
    QList<Time> times;
    QList<QString> names;
    // The order of these loops fixes the row numbering that valueOf reverses: all attributes of
    // one snapshot, then those of the next.
    for (const Time time : snapshotTimes.Times()) {
        for (int field = 1; field <= attributes; ++field) {
            times.append(time);
            names.append(history.FieldAt(field).Name());
        }
    }
    // The values differ in type from row to row, so they stay in the history and are written as they are shown.
    const auto valueOf = [history, attributes](const Field&, int row) {
        // With 3 attributes, row 7 is field 1 + 7 % 3 = 2 of snapshot 7 / 3 = 2, counted from 0.
        // Without attributes there are no rows, so nothing is divided by zero.
        return history.FieldAt(1 + row % attributes).TextAt(row / attributes);
    };
    // The third column names field 1 merely to have a source; valueOf ignores the field it is
    // given and reads the history.
    Show(list, Recordset({Field::OfTimes("DateTime", times), Field::OfTexts("Attribute", names)}),
         {{0, DateFormat()}, {1}, {1, valueOf}});
    list.EnsureVisible(list.RowCount() - 1);
}

void DisplayRecordsetList(Slot& slot, const Recordset& result)
{
    // A result that is not open leaves the list with its former columns and rows.
    if (!result.IsOpen())
        return;
    RecordsetList& list = slot.List();
    list.ClearColumns();
    for (const Field& field : result.Fields())
        list.AddColumn({.text = field.Name()});
    Show(list, result);
}

} // namespace vellum::client
