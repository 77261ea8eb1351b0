/*
 * Tests the keyed list and the recordset list through the user's clicks and keys as well as
 * through their own calls. The fixture starts each keyed test with the rows level, Flow and pH and
 * two columns, so row numbers in the tests refer to that order until something sorts or removes.
 * What the user does is told apart from what code does by the signals that arrive. The recordset
 * tests use thousands of rows, where handling rows one at a time would show.
 */
#include "platform/ui/keyed_list.h"
#include "platform/ui/recordset_list.h"
#include "tests/support/common/testing.h"
#include "tests/support/widgets/user.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace vellum::test {
namespace {

class List : public testing::Test
{
protected:
    List()
    {
        list.AddColumn({"", "Name"});
        list.AddColumn({"Units", "Units"});
        for (const auto* name : {"level", "Flow", "pH"})
            list.Add(name, name)->SetText(1, QString(name) + " units");
        list.resize(400, 200);
        ShowAndActivate(list);
    }

    // Joins the keys in the order in which SelectedRows gives them, which follows the rows as
    // displayed.
    QString Selected() const
    {
        QStringList keys;
        for (const auto* row : list.SelectedRows())
            keys << row->Key();
        return keys.join(' ');
    }

    KeyedList list;
};

TEST_F(List, RemovingAColumnTakesItsCellsAndMovesTheSortState)
{
    // The key is already taken, so no column is added and the next one gets index 2.
    EXPECT_FALSE(list.AddColumn({"Units", "Again"}));
    list.SetRowSelected(1, true);
    list.AddColumn({"Mean", "Mean", 150});
    EXPECT_TRUE(list.selectionModel()->isRowSelected(1));
    list.Find("pH")->SetText(2, "7");
    list.SetSortKey(2);
    list.SetHeaderArrow(2, SortArrow::Up);

    // Column 2 becomes column 1, and its cells, width, sort key and arrow must all move along with
    // it.
    list.RemoveColumn(list.ColumnIndex("Units"));
    EXPECT_EQ(ColumnTexts(list, 1), QStringList({"", "", "7"}));
    EXPECT_EQ(list.columnWidth(1), 150);
    EXPECT_EQ(list.SortKey(), 1);
    EXPECT_EQ(list.HeaderArrow(1), SortArrow::Up);
    EXPECT_EQ(Selected(), "Flow");

    // Clearing takes the rows but leaves the columns and their widths.
    list.ClearRows();
    EXPECT_EQ(list.Find("pH"), nullptr);
    EXPECT_EQ(list.columnWidth(1), 150);
}

TEST_F(List, SelectionFollowsItsRowsThroughSortingAndRemoval)
{
    list.SetMultiSelect(true);
    ClickRow(list, 0);
    ClickRow(list, 2, Qt::LeftButton, Qt::ControlModifier);
    list.SortByText();
    EXPECT_EQ(ColumnTexts(list, 0), QStringList({"Flow", "level", "pH"}));
    EXPECT_EQ(Selected(), "level pH");
    list.SetSortOrder(Qt::DescendingOrder);
    list.SortByText();
    EXPECT_EQ(Selected(), "pH level");
    // With several rows selected, this is the first in display order, not the first one clicked.
    EXPECT_EQ(list.SelectedRow()->Key(), "pH");

    list.Remove("pH");
    EXPECT_EQ(Selected(), "level");
    // Descending order was pH, level, Flow; without pH, Flow moves up from index 2 to 1.
    EXPECT_EQ(list.Find("Flow")->Index(), 1);
}

TEST_F(List, EverySingleSelectionThatTheUserMakesIsReported)
{
    std::vector<int> clicked;
    QObject::connect(&list, &ListView::ItemClick, [&](int row) { clicked.push_back(row); });
    // Selected by code, so it is not reported. The click and the Ctrl click report row 1 each, End
    // reports 2, Right reports nothing and the drag reports 0, the row where it began.
    list.SetRowSelected(2, true);
    ClickRow(list, 1);
    ClickRow(list, 1, Qt::LeftButton, Qt::ControlModifier);
    QTest::keyClick(&list, Qt::Key_End);
    QTest::keyClick(&list, Qt::Key_Right);
    DragMouse(*list.viewport(), {20, 10}, {20, 50});
    EXPECT_EQ(clicked, std::vector({1, 1, 2, 0}));
    EXPECT_EQ(Selected(), "level");
}

TEST_F(List, OnlyTheUsersTicksAreReported)
{
    QStringList ticked;
    QObject::connect(&list, &KeyedList::ItemCheck, [&](ListRow* row) { ticked << row->Key(); });
    list.SetCheckBoxes(true);
    // Ticked by code, so no report; it also means that the Space below unticks this row.
    list.Find("pH")->SetChecked(true);
    ClickCheckBox(list, 1);
    // A click in the second column makes pH the current row without touching its tick.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(2, 1)).center());
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(ticked, QStringList({"Flow", "pH"}));
    EXPECT_TRUE(list.Find("Flow")->Checked());
    EXPECT_FALSE(list.Find("pH")->Checked());
}

TEST_F(List, ANewLabelGoesToItsRowEvenWhenASortEndsTheEdit)
{
    // Setting cancel makes the list keep the old label.
    QObject::connect(&list, &KeyedList::AfterLabelEdit,
                     [](ListRow*, bool& cancel, const QString& text) { cancel = text == "Taken"; });
    ClickRow(list, 0);
    list.StartLabelEdit();
    TypeLabel(list, "Taken");
    EXPECT_EQ(list.Find("level")->Text(), "level");

    list.StartLabelEdit();
    QTest::keyClicks(list.focusWidget(), "Depth");
    // The edit is still open when the sort moves its row from 0 to 1, and the text must follow the
    // row. Depth stands after Flow because the rows were ordered by the old label, \"level\".
    list.SortByText();
    EXPECT_EQ(ColumnTexts(list, 0), QStringList({"Flow", "Depth", "pH"}));
}

TEST_F(List, AHeaderClickIsReportedAndChangesNothing)
{
    std::vector<int> clicked;
    QObject::connect(&list, &ListView::ColumnClick, [&](int column) { clicked.push_back(column); });
    ClickHeader(list, 1);
    EXPECT_EQ(clicked, std::vector{1});
    EXPECT_EQ(Selected(), "");

    const auto plain = list.horizontalHeader()->grab().toImage();
    // Comparing pictures of the header shows that the arrow is really painted and not just stored.
    list.SetHeaderArrow(1, SortArrow::Up);
    EXPECT_NE(list.horizontalHeader()->grab().toImage(), plain);
    // Taking the arrow from a column that has none must not clear the one on another column.
    list.SetHeaderArrow(0, SortArrow::None);
    EXPECT_EQ(list.HeaderArrow(1), SortArrow::Up);
}

TEST(RecordsetList, PaintsAndReplacesASelectionThatSortingHasScattered)
{
    constexpr int Rows = 4000;
    RecordsetList list;
    list.AddColumn({"Value"});
    list.ShowRecords(Recordset({Field::OfNumbers("Value", QList<double>(Rows))}));
    ShowAndActivate(list);
    const auto selectEveryOtherRow = [&] {
        ClickRow(list, 0);
        ClickRow(list, Rows / 2 - 1, Qt::LeftButton, Qt::ShiftModifier);
        // Selects the first half and then deals the two halves out alternately: places 0, 1, 2, 3
        // get the old rows 0, 2000, 1, 2001. The selected rows end up on the even places, as 2000
        // separate pieces.
        std::vector<int> order(Rows);
        for (int row = 0; row < Rows; ++row)
            order[row] = row / 2 + row % 2 * Rows / 2;
        list.Reorder(order);
    };
    const auto isHighlighted = [&](int row) {
        // Only rows inside the viewport can be grabbed, so the row is scrolled into view first.
        list.EnsureVisible(row);
        const auto cell = list.viewport()->grab(list.visualRect(list.model()->index(row, 0))).toImage();
        return cell.pixelColor(cell.width() - 2, cell.height() / 2) != list.palette().base().color();
    };

    selectEveryOtherRow();
    // Adds one odd row to the scattered selection and makes it the anchor for the Shift click
    // below.
    ClickRow(list, 3, Qt::LeftButton, Qt::ControlModifier);
    for (const int row : {0, 1, 2, 3, 5, Rows - 2, Rows - 1})
        EXPECT_EQ(isHighlighted(row), row % 2 == 0 || row == 3) << row;

    const QSignalSpy changes(&list, &ListView::SelectionChanged);
    ClickRow(list, 5, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(list.SelectedRowIndexes(), (std::vector{3, 4, 5}));
    // Thousands of pieces are replaced by one block, and listeners still hear of a single change.
    EXPECT_EQ(changes.count(), 1);

    selectEveryOtherRow();
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(std::ssize(list.SelectedRowIndexes()), Rows);
}

TEST(RecordsetList, MakesTextOnlyForTheRowsOnScreen)
{
    constexpr int Rows = 50'000;
    QList<double> numbers(Rows);
    std::iota(numbers.begin(), numbers.end(), 0);
    int formatted = 0;
    // Counts how often a cell's text is made, which is the cost that must not grow with the number
    // of rows.
    const auto counting = [&formatted](const Field& field, int row) {
        ++formatted;
        return "#" + field.TextAt(row);
    };

    RecordsetList list;
    for (const auto* key : {"Formatted", "Gone", "Plain"})
        list.AddColumn({key, key});
    // The columns take fields 0, 7 and 0. There is no field 7, so the column \"Gone\" stays blank,
    // while \"Plain\" shows the same numbers without the formatter.
    list.ShowRecords(Recordset({Field::OfNumbers("Value", numbers)}), {{0, counting}, {7}, {0}});
    ShowAndActivate(list);
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    // A letter starts the type-ahead search of a Qt view, which would normally read the text of
    // row after row.
    QTest::keyClick(&list, Qt::Key_X);
    list.EnsureVisible(Rows - 1);
    list.grab();

    // Some calls must happen, or the upper limit would also hold for a formatter that is never
    // used.
    EXPECT_GT(formatted, 0);
    EXPECT_LT(formatted, 500);
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualRect(list.model()->index(Rows - 1, 0))));
    EXPECT_EQ(std::ssize(list.SelectedRowIndexes()), Rows);
    EXPECT_EQ(list.CellText(42, 0) + "|" + list.CellText(42, 1) + "|" + list.CellText(42, 2), "#42||42");
    EXPECT_EQ(list.CellText(Rows, 0), "");
}

} // namespace
} // namespace vellum::test
