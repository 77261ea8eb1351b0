// The commands of the element's toolbar and menus.
#include "client/summary/summary.h"
#include "platform/ui/clipboard.h"
#include "tests/client/display/element/open_favourite.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace vellum::client {
namespace {

using ElementToolbar = OpenFavourite;

TEST_F(ElementToolbar, ChartMenusRedrawTheResultsInHand)
{
    Open({Flow, Level, Pump, Weight, Volume});
    // This is the only refresh in the test. The three requests counted at the end all come from
    // it, so every redraw below has to work from results already held.
    Click("Refresh");

    // The order of the rows matters, because choosing the type already on display would hide the
    // slot. Line therefore comes last for the trend and Cross Tab last for the snapshot, as these
    // are what the slots open with. A row count of zero also means that the list is hidden and the
    // chart shown.
    const struct
    {
        const char* button;
        const char* entry;
        SlotIndex slot;
        const char* caption;
        QStringList series;
        int rows;
    } cases[] = {
        {"Trend", "Histogram", TrendSlot, "Time-series data - Histogram chart", {"Flow", "Level"}, 0},
        {"Trend", "X-Y", TrendSlot, "Time-series data - X-Y chart", {""}, 0},
        {"Trend", "Data List", TrendSlot, "Time-series data - Data list", {}, 8},
        {"Trend", "Line", TrendSlot, "Time-series data - Line chart", {"Flow", "Level"}, 0},
        {"Alarm", "Pareto", EventSlot, "Event data - Pareto chart", {"Event occurances"}, 0},
        {"Alarm", "Data List", EventSlot, "Event data - Data list", {}, 2},
        {"Tag", "Line", SnapshotSlot, "Snapshot data - Line chart", {"Weight", "Volume"}, 0},
        {"Tag", "Data List", SnapshotSlot, "Snapshot data - Data list", {}, 2},
        {"Tag", "Cross Tab", SnapshotSlot, "Snapshot data - Cross Tab", {}, 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.caption);
        Choose(each.button, each.entry);
        const Slot& slot = SlotAt(each.slot);
        EXPECT_EQ(slot.Caption(), each.caption);
        EXPECT_EQ(SeriesTitles(each.slot), each.series);
        EXPECT_EQ(slot.List().RowCount(), each.rows);
        EXPECT_EQ(slot.List().isVisible(), each.rows > 0);
        EXPECT_TRUE(slot.HasFocus());
    }
    EXPECT_EQ(requests, 3);
}

TEST_F(ElementToolbar, ChoosingTheTypeOnDisplayHidesTheKind)
{
    Open({Pump});
    EXPECT_EQ(DropDown("Alarm"), QStringList({"+Gantt", "Pareto", "Data List", "-", "Clear", "Settings", "-", "Print",
                                              "Copy chart picture"}));

    // Choosing the marked type hides the slot and unchecks its button. The entry stays in the menu
    // without its plus sign, and choosing it again brings the slot back.
    Choose("Alarm", "Gantt");
    EXPECT_EQ(VisibleCaptions(), QStringList());
    EXPECT_FALSE(Bar().Button("Alarm")->isChecked());
    EXPECT_EQ(DropDown("Alarm").first(), "Gantt");

    // The range is fixed while the slot is hidden. It must survive being shown again with the same
    // type, and go as soon as another type is chosen.
    SlotAt(EventSlot).Chart().BottomAxis().fixedRange = AxisRange{1, 2};
    Choose("Alarm", "Gantt");
    EXPECT_TRUE(Bar().Button("Alarm")->isChecked());
    EXPECT_TRUE(SlotAt(EventSlot).Chart().BottomAxis().fixedRange);

    Choose("Alarm", "Data List");
    EXPECT_FALSE(SlotAt(EventSlot).Chart().BottomAxis().fixedRange) << "a zoom does not outlast its chart type";
    // There is no chart picture while the list is on display, so the last two entries appear in
    // brackets.
    EXPECT_EQ(DropDown("Alarm").mid(2),
              QStringList({"+Data List", "-", "Clear", "Settings", "-", "(Print)", "(Copy chart picture)"}));
}

TEST_F(ElementToolbar, ClearEmptiesTheSlotAndEndsTheHistory)
{
    Open({Flow, Weight});
    Click("Refresh");
    // A changed value between the two refreshes makes their rows distinguishable: 10 and then 30,
    // with a mean of (10 + 30) / 2 = 20.
    archive.Execute("UPDATE samples SET value = 30 WHERE tag_id = 9008");
    Click("Refresh");
    EXPECT_EQ(test::ColumnTexts(SlotAt(SnapshotSlot).List(), 1), QStringList({"10", "30"}));
    EXPECT_EQ(Property(Weight, "Mean"), "20");

    Choose("Trend", "Clear");
    Choose("Tag", "Clear");
    EXPECT_EQ(SlotAt(TrendSlot).Chart().SeriesCount(), 0);
    EXPECT_EQ(SlotAt(SnapshotSlot).List().RowCount(), 0);
    // Clearing empties the slots but leaves both of them open.
    EXPECT_EQ(VisibleCaptions().size(), 2);

    Click("Refresh");
    // Had Clear emptied only the view and not the history, this refresh would bring back the
    // earlier rows and show three.
    EXPECT_EQ(test::ColumnTexts(SlotAt(SnapshotSlot).List(), 1), QStringList({"30"}));
    EXPECT_EQ(SlotAt(TrendSlot).Chart().BottomAxis().labels, AxisLabels::Values);
}

TEST_F(ElementToolbar, CopyTakesWhatTheFocusedSlotShows)
{
    Open({Flow, Batches, Manual});
    // The link is open at first, so this hides it. Choosing it again after the refresh shows it
    // and moves the focus to the web page, which Copy cannot take anything from.
    Choose("Link", "Manual");
    Click("Refresh");
    Choose("Link", "Manual");
    EXPECT_FALSE(Bar().Button("Copy")->isEnabled()) << "a web page has the focus";

    // Manual holds the first of the element's own places although it was opened after Batches, so
    // the list of batches is in the second.
    RecordsetList& list = SlotAt(FirstOwnSlot + 1).List();
    list.setFocus();
    Click("Copy");
    // With no row selected Copy takes the whole list; after a click on a row it takes that row,
    // with the headings in both cases.
    EXPECT_EQ(ClipboardText(), "Batch\tTonnes\r\nB1\t1.5\r\nB2\t2.5\r\nB3\t3.5\r\n");
    test::ClickRow(list, 0);
    Click("Copy");
    EXPECT_EQ(ClipboardText(), "Batch\tTonnes\r\nB1\t1.5\r\n");

    // A click on the caption, above the chart, is enough to give the slot the focus, and Copy then
    // takes the picture and not text.
    QTest::mouseClick(&SlotAt(TrendSlot), Qt::LeftButton, {}, {100, 10});
    Click("Copy");
    EXPECT_EQ(QApplication::clipboard()->image().size(), SlotAt(TrendSlot).Chart().Picture().size());
}

TEST_F(ElementToolbar, TheListMenuCopiesAllOrTheSelectedRows)
{
    Open({Batches});
    RecordsetList& list = SlotAt(FirstOwnSlot).List();
    // A height of 300 is well below the three rows, so this opens the menu without a row under the
    // mouse, and Copy stays in brackets even when there is data.
    const auto belowTheRows = [&] { QTest::mouseClick(list.viewport(), Qt::RightButton, {}, {50, 300}); };
    const auto onSecondRow = [&] { test::ClickRow(list, 1, Qt::RightButton); };
    EXPECT_EQ(test::MenuEntries(belowTheRows), QStringList({"(Copy all)", "(Copy)"}));

    Click("Refresh");
    EXPECT_EQ(test::MenuEntries(belowTheRows), QStringList({"Copy all", "(Copy)"}));
    test::ChooseFromMenu(onSecondRow, "Copy");
    EXPECT_EQ(ClipboardText(), "Batch\tTonnes\r\nB2\t2.5\r\n");
    test::ChooseFromMenu(onSecondRow, "Copy all");
    // Four line ends are the heading and all three rows, although one row is selected at the time.
    EXPECT_EQ(ClipboardText().count('\n'), 4);
}

TEST_F(ElementToolbar, TheChartMenuPrintsAndCopiesThePicture)
{
    Open({Flow});
    Click("Refresh");
    Choose("Trend", "Copy chart picture");
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    // The dialog is recognised by its class name, so the print dialog's own header is not needed
    // here.
    EXPECT_TRUE(test::WithDialog([&] { Choose("Trend", "Print"); },
                                 [](QDialog& dialog) { EXPECT_TRUE(dialog.inherits("QPrintDialog")); }));
}

TEST_F(ElementToolbar, LabelsSwitchOffAndComeBackInFull)
{
    const auto rightClick = [&] { QTest::mouseClick(&Bar(), Qt::RightButton, {}, {Bar().width() - 2, 5}); };
    const int labelled = Bar().ButtonRect("Link").width();
    EXPECT_EQ(test::MenuEntries(rightClick), QStringList({"+Show Text Labels"}));

    test::ChooseFromMenu(rightClick, "Show Text Labels");
    EXPECT_LT(Bar().ButtonRect("Link").width(), labelled / 2);
    test::ChooseFromMenu(rightClick, "Show Text Labels");
    EXPECT_EQ(Bar().Button("Link")->text(), "Reports or Web Links");
    // The label that comes back is longer than the one the bar started with, so the button ends up
    // wider than at first and not equal to it.
    EXPECT_GT(Bar().ButtonRect("Link").width(), labelled);
}

TEST_F(ElementToolbar, ParametersFollowsTheLinkedSummary)
{
    Summary summary;
    const QAction& button = *Bar().Button("Parameters");
    element->SetLinkedSummary(&summary);
    EXPECT_FALSE(button.isChecked());

    // The state passes both ways. The click shows the parameters through the summary, and a change
    // made on the summary itself must uncheck the button without the element being told.
    Click("Parameters");
    EXPECT_TRUE(summary.ParametersVisible());
    EXPECT_TRUE(button.isChecked());
    summary.SetParametersVisible(false);
    EXPECT_FALSE(button.isChecked());
}

} // namespace
} // namespace vellum::client
