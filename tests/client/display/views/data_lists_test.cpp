/*
 * Checks how the trend, alarm, snapshot, cross-tab and plain recordset lists turn a Recordset into
 * rows of text. A test hands a small recordset to a display function, which fills the list in the
 * fixture's slot, and then reads the result back as one string per line, heading first, with a bar
 * between cells. The slot lives through several display calls, so tests call ClearAll where a case
 * needs a fresh start and leave it out where the carry-over is the point.
 */
#include "client/display/views/data_lists.h"

#include "platform/core/user_locale.h"
#include "tests/client/display/slot/shown_slot.h"

namespace vellum::client {
namespace {

class DataLists : public ShownSlot
{
protected:
    DataLists() { slot.SetDisplayType(SlotDisplayType::List); }

    // The null Level and the number held as text in Mode are deliberate: they exercise blank cells
    // and numeric sorting.
    const Recordset history{{Times("DateTime", {"10:00", "14:30"}), Field::OfNumbers("Level", {10, NullNumber}),
                             Field::OfTexts("Mode", {"Auto", "9"})}};
};

TEST_F(DataLists, TrendListKeepsItsColumnOrderAndDropsRowsWithoutATime)
{
    DisplayTrendList(slot, history);
    DisplayTrendList(slot, Recordset({Times("DateTime", {nullptr, "11:00"}), Field::OfNumbers("Flow", {1, 2.5}),
                                      Field::OfTexts("Mode", {"Off", "On"})}));

    // Mode was already shown, so it stays ahead of the new Flow column although the second
    // recordset has them the other way round. Level is gone because that recordset lacks it.
    EXPECT_EQ(Lines(), (QStringList{"DateTime|Mode|Flow", "5/1/2024 11:00:00 AM|On|2.5"}));
}

TEST_F(DataLists, TrendListTellsNamesApartByTheirCase)
{
    // The two names differ in one letter's case. Matching without regard to case would take the
    // number 7 for a time.
    DisplayTrendList(slot, Recordset({Times("DateTime", {"11:00"}), Field::OfNumbers("Datetime", {7})}));

    EXPECT_EQ(list.CellText(0, 1), "7");
}

TEST_F(DataLists, AlarmListFormatsOnlyFullDates)
{
    DisplayAlarmList(slot,
                     Recordset({Field::OfTexts("Tag", {"2024-05-01", "B", "C"}), Times("Active", {"10:30", nullptr}),
                                Field::OfTexts("Note", {"1 May 2024 10:30:00", "10:30:00", "17"})}));

    // A text needs both a date and a time to be reformatted; a date alone, a time alone and a
    // plain number pass through unchanged.
    EXPECT_EQ(Lines(), (QStringList{"Tag|Active|Note", "2024-05-01|5/1/2024 10:30:00 AM|5/1/2024 10:30:00 AM",
                                    "B||10:30:00", "C||17"}));
}

TEST_F(DataLists, CrossTabFormatsTheColumnHeadedDateTime)
{
    DisplaySnapshotCrossTab(slot, history);
    EXPECT_EQ(Lines(), (QStringList{"DateTime|Level|Mode", "5/1/2024 10:00:00 AM|10|Auto", "5/1/2024 2:30:00 PM||9"}));

    // The heading must match exactly: the same text is formatted under "DateTime" and left as it
    // came under "datetime".
    for (const auto& [heading, shown] :
         {std::pair("DateTime", "5/1/2024 2:30:00 PM"), std::pair("datetime", "2024-05-01 14:30")}) {
        slot.ClearAll();
        DisplaySnapshotCrossTab(slot, Recordset({Field::OfTexts(heading, {"2024-05-01 14:30"})}));
        EXPECT_EQ(list.CellText(0, 0), shown);
    }
}

TEST_F(DataLists, SnapshotListHasARowForEachTimeAndAttributeAndSortsByValue)
{
    DisplaySnapshotList(slot, history);
    // Two times by two attributes give four rows, and the null Level still gets its row, with a
    // blank value.
    EXPECT_EQ(Lines(), (QStringList{"DateTime|Attribute|Value", "5/1/2024 10:00:00 AM|Level|10",
                                    "5/1/2024 10:00:00 AM|Mode|Auto", "5/1/2024 2:30:00 PM|Level|",
                                    "5/1/2024 2:30:00 PM|Mode|9"}));

    test::ClickHeader(list, 2);
    const QStringList values = test::ColumnTexts(list, 2);
    // Compared as text, "10" would sort before "9". Coming directly after it shows that values
    // sort as numbers, even the 9 from a text field.
    EXPECT_EQ(values.indexOf("10"), values.indexOf("9") + 1);
    EXPECT_EQ(list.CellText(values.indexOf("10"), 1), "Level");
}

TEST_F(DataLists, SnapshotViewsScrollToTheLatestRow)
{
    // One attribute besides the time makes 500 rows in both views, so row 499 is the last in
    // either.
    const Recordset many(
        {Field::OfTimes("DateTime", QList<Time>(500, At("10:00"))), Field("Level", FieldType::Number)});
    for (const auto display : {DisplaySnapshotCrossTab, DisplaySnapshotList}) {
        slot.ClearAll();
        display(slot, many);
        EXPECT_TRUE(test::WaitUntil(
            [&] { return list.viewport()->rect().contains(list.visualRect(list.model()->index(499, 0))); }));
    }
}

TEST_F(DataLists, EveryListShowsOneSetOfDigitsInEveryScript)
{
    const Recordset snapshots{{Times("DateTime", {"10:00", "21:23"}), Field::OfNumbers("Level", {43.31, -1234.5}),
                               Field::OfNumbers("Count", {7, 12}, FieldType::Integer)}};
    for (const auto* name : {"ar_EG", "fa_IR", "ff_Adlm_GN"}) {
        const ScopedLocale locale{QLocale(name)};
        QString shown;
        // The text of the four lists is gathered before the check, so a digit set that differs
        // between two lists fails as well as one mixed within a list.
        for (const auto display : {DisplayTrendList, DisplaySnapshotList, DisplaySnapshotCrossTab, DisplayAlarmList}) {
            slot.ClearAll();
            display(slot, snapshots);
            shown += Lines().join('\n');
        }
        EXPECT_EQ(test::DigitSets(shown), QStringList("0")) << name << ": " << shown;
    }
}

TEST_F(DataLists, RecordsetListShowsEveryFieldInColumnsWideEnough)
{
    const QString text = "A description that needs a good deal of room";
    // Both fields share a name, so a lookup by name would lose one of them.
    DisplayRecordsetList(slot, Recordset({Field::OfTexts("Name", {QString()}), Field::OfTexts("Name", {text})}));

    EXPECT_EQ(Lines(), (QStringList{"Name|Name", "|" + text}));
    EXPECT_GT(list.columnWidth(1), list.fontMetrics().horizontalAdvance(text));

    // No ClearAll comes first: the call itself has to replace the two old columns.
    DisplayRecordsetList(slot, Recordset({Field("Batch", FieldType::Text)}));
    EXPECT_EQ(Lines(), QStringList{"Batch"});
}

TEST_F(DataLists, AMissingResultLeavesNoRows)
{
    for (const auto display : {DisplayTrendList, DisplayAlarmList, DisplaySnapshotCrossTab, DisplaySnapshotList}) {
        // Fills the list first, so that rows left over from an earlier result would show up.
        DisplayTrendList(slot, history);
        display(slot, {});
        // The snapshot list has fixed headings and keeps them without a result; the others end
        // with no columns, which reads as one empty line.
        EXPECT_EQ(Lines(), QStringList{display == DisplaySnapshotList ? "DateTime|Attribute|Value" : ""});
    }
}

} // namespace
} // namespace vellum::client
