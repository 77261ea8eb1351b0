/*
 * Drives a slot with mouse and key events and checks which child it shows, which signals it
 * raises, how its list sorts and selects, and what reaches the clipboard. Most tests use the
 * fixture's slot of 640 by 320, filled through ShowList, and press at fixed points in its title
 * strip. The slot only reports presses on its title buttons; the tests set the resulting state
 * themselves, as a container would. The focus test builds its own window, because it needs a
 * second widget that can take the focus away.
 */
#include "client/display/views/data_lists.h"
#include "client/display/views/trend_charts.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/web_pane.h"
#include "tests/client/display/slot/shown_slot.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace vellum::client {
namespace {

class SlotPane : public ShownSlot
{
protected:
    void ShowList(std::vector<Field> fields)
    {
        slot.SetDisplayType(SlotDisplayType::List);
        DisplayRecordsetList(slot, Recordset(std::move(fields)));
    }

    // Neither column is in order, and the sizes sort differently as text (10, 100, 9) and as
    // numbers (9, 10, 100), so a sort of the wrong kind shows.
    void ShowThreeRows()
    {
        ShowList({Field::OfTexts("Name", {"b", "c", "a"}), Field::OfNumbers("Size", {10, 9, 100})});
    }

    // Through the window, so that Qt finds the child and keeps the grab as it does for a real mouse.
    void PressAndRelease(QPoint press, QPoint release, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(slot.windowHandle(), button, {}, press);
        QTest::mouseMove(slot.windowHandle(), release);
        QTest::mouseRelease(slot.windowHandle(), button, {}, release);
    }

    // These points are worked out once from the width of 640, giving x = 631 and x = 615. They no
    // longer meet the buttons after a test has resized the slot.
    const QPoint closeButton{slot.width() - 9, 10};
    const QPoint maximiseButton{slot.width() - 25, 10};
    const QPoint caption{100, 10};
};

TEST_F(SlotPane, ShowsOnlyTheChildOfItsTypeAndNoneWhenTooSmall)
{
    const auto shown = [this] { return std::tuple(chart.isVisible(), list.isVisible(), slot.Browser().isVisible()); };
    // Types 1 to 3 each show one child, while 0 and 7 show none. The closing 1 checks that the
    // chart returns after nothing was shown.
    for (const int type : {0, 1, 2, 3, 7, 1}) {
        slot.SetDisplayType(static_cast<SlotDisplayType>(type));
        EXPECT_EQ(shown(), std::tuple(type == 1, type == 2, type == 3)) << type;
    }
    // The child leaves 10 pixels on the left, 20 for the title strip and 1 on the right: 640 - 11
    // = 629 and 320 - 20 = 300.
    EXPECT_EQ(chart.geometry(), QRect(10, 20, 629, 300));

    // 11 by 21 is the smallest size that still leaves the chart a pixel. Repainting at each size
    // makes sure that the title strip can be drawn even where there is hardly room for it.
    for (const QSize size : {QSize(10, 200), QSize(200, 20), QSize(11, 21), QSize(30, 30)}) {
        slot.resize(size);
        EXPECT_EQ(chart.isVisible(), size.width() > 10 && size.height() > 20);
        slot.repaint();
    }
}

TEST_F(SlotPane, TitleButtonsActOnlyWhenReleasedWhereTheyWerePressed)
{
    const QSignalSpy hidden(&slot, &Slot::Hide);
    const QSignalSpy maximised(&slot, &Slot::OnMaximise);
    const QSignalSpy restored(&slot, &Slot::OnRestore);
    const auto counts = [&] { return std::tuple(hidden.size(), maximised.size(), restored.size()); };

    PressAndRelease(closeButton, caption);
    // Press and release both hit a button, but not the same one, so neither may act.
    PressAndRelease(maximiseButton, closeButton);
    EXPECT_EQ(counts(), std::tuple(0, 0, 0));

    PressAndRelease(maximiseButton, maximiseButton);
    EXPECT_EQ(counts(), std::tuple(0, 1, 0));
    EXPECT_EQ(slot.ControlState(), SlotControlState::Normal) << "that is for the container to set";

    slot.SetControlState(SlotControlState::Maximised);
    PressAndRelease(closeButton, closeButton);
    // The same button now asks to restore, because the slot has been told that it is maximised.
    PressAndRelease(maximiseButton, maximiseButton);
    EXPECT_EQ(counts(), std::tuple(1, 1, 1));
}

TEST_F(SlotPane, OnlyTheCloseButtonHasAMenu)
{
    const QSignalSpy hidden(&slot, &Slot::Hide);
    for (const QPoint place : {caption, maximiseButton})
        EXPECT_EQ(test::MenuEntries([&] { PressAndRelease(place, place, Qt::RightButton); }), QStringList());

    test::ChooseFromMenu([&] { PressAndRelease(closeButton, closeButton, Qt::RightButton); }, "Close");
    EXPECT_EQ(hidden.size(), 1);
}

TEST(SlotFocus, FollowsItsChildrenAndSurvivesADialogAndAChangeOfType)
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* slot = new Slot(&window);
    slot->setGeometry(0, 40, 300, 200);
    slot->SetDisplayType(SlotDisplayType::Chart);
    test::ShowAndActivate(window);
    other->setFocus();
    const QSignalSpy got(slot, &Slot::GotFocus);
    const QSignalSpy lost(slot, &Slot::LostFocus);

    // The slot starts at y = 40 in this window, so the click lands at y = 10 inside it, on its
    // caption.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, {100, 50});
    EXPECT_TRUE(slot->HasFocus());
    // Changing the type hides the chart that has the focus. The focus has to pass to the list
    // without the slot reporting a loss in between.
    slot->SetDisplayType(SlotDisplayType::List);
    EXPECT_TRUE(slot->List().hasFocus());
    {
        QLineEdit dialog;
        test::ShowAndActivate(dialog);
    }
    // Another window was active for a while and has closed again, and still the slot has reported
    // one gain and no loss. The extra brackets keep the comma between the template arguments from
    // splitting the macro's arguments.
    EXPECT_EQ(std::pair(got.size(), lost.size()), (std::pair<qsizetype, qsizetype>(1, 0)));

    // The window has to be active again before the focus moves, so that the loss counted here
    // comes from the other widget and not from a change of window.
    test::ShowAndActivate(window);
    other->setFocus();
    EXPECT_FALSE(slot->HasFocus());
    EXPECT_EQ(lost.size(), 1);
}

TEST_F(SlotPane, HeaderClicksSortAndMoveTheArrow)
{
    ShowThreeRows();

    test::ClickHeader(list, 1);
    EXPECT_EQ(test::ColumnTexts(list, 1), (QStringList{"9", "10", "100"}));
    EXPECT_EQ(list.HeaderArrow(1), SortArrow::Up);

    test::ClickHeader(list, 1);
    EXPECT_EQ(test::ColumnTexts(list, 1), (QStringList{"100", "10", "9"}));
    EXPECT_EQ(list.HeaderArrow(1), SortArrow::Down);

    // Sorting by another column must also take the arrow away from the earlier one.
    test::ClickHeader(list, 0);
    EXPECT_EQ(test::ColumnTexts(list, 0), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(list.HeaderArrow(1), SortArrow::None);
}

TEST_F(SlotPane, AnyModifierWithASelectsAllAndAClickBesideTheRowsNone)
{
    ShowThreeRows();
    for (const Qt::KeyboardModifier modifier :
         {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::NoModifier}) {
        QTest::keyClick(&list, Qt::Key_A, modifier);
        EXPECT_EQ(list.SelectedRowIndexes().size() == 3, modifier != Qt::NoModifier);
        // This click is part of the check and also prepares the next round: a selection left over
        // would let the next modifier pass without doing anything.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, {300, 200});
        EXPECT_TRUE(list.SelectedRowIndexes().empty());
    }
}

TEST_F(SlotPane, ReportsARightClickOnTheListInItsOwnCoordinates)
{
    ShowThreeRows();
    const QSignalSpy clicks(&slot, &Slot::ListRightClick);

    // The slot is the window here, so the point sent is already in the slot's coordinates and must
    // arrive unchanged, together with the modifier.
    QTest::mouseClick(slot.windowHandle(), Qt::RightButton, Qt::ShiftModifier, {70, 150});

    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toPoint(), QPoint(70, 150));
    EXPECT_EQ(clicks[0][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
}

TEST_F(SlotPane, CopiesRowsInTheOrderShown)
{
    ShowThreeRows();
    test::ClickHeader(list, 1);

    // True asks for the selected rows only. With none selected the headings are still written.
    slot.ListDataToClipboard(true);
    EXPECT_EQ(ClipboardText(), "Name\tSize\r\n");

    // Sorted by size the rows are c, b, a. The last is clicked before the first, yet the copy runs
    // from top to bottom.
    test::ClickRow(list, 2);
    test::ClickRow(list, 0, Qt::LeftButton, Qt::ControlModifier);
    slot.ListDataToClipboard(true);
    EXPECT_EQ(ClipboardText(), "Name\tSize\r\nc\t9\r\na\t100\r\n");

    slot.ListDataToClipboard();
    EXPECT_EQ(ClipboardText(), "Name\tSize\r\nc\t9\r\nb\t10\r\na\t100\r\n");
    // Any busy cursor set while copying must have been taken off again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SlotPane, CopiesEveryValueUnderItsHeading)
{
    // An Adlam letter takes two UTF-16 units, and a long text is cut before the letter that does not fit whole.
    const QString adlam = QString::fromUtf16(u"\U0001E900");
    // Tabs and line breaks would be read as cell and row borders when pasted, so each becomes one
    // space, "\r\n" included. A null character ends its text. Cells hold at most 254 units: of the
    // 300 letters z 254 remain, and "a" with 126 Adlam letters makes 1 + 252 = 253, where one more
    // letter would need 255.
    ShowList({Field::OfTexts("A\tB", {"", "x", "one\r\ntwo\nthree\tfour"}),
              Field::OfTexts("C", {"a", "", QString(300, 'z')}),
              Field::OfTexts("D", {"", "y", QString("cut") + QChar::Null + "off"}),
              Field::OfTexts("E", {"", "", 'a' + adlam.repeated(200)})});

    slot.ListDataToClipboard();

    EXPECT_EQ(ClipboardText(), "A B\tC\tD\tE\r\n\ta\t\t\r\nx\t\ty\t\r\none two three four\t" + QString(254, 'z')
                                   + "\tcut\ta" + adlam.repeated(126) + "\r\n");
}

TEST_F(SlotPane, ClearAllKeepsTheSeriesOnlyWhenAsked)
{
    ShowThreeRows();
    DisplayLineChart(slot, false, Recordset({Times("DateTime", {"10:00"}), Field::OfNumbers("Level", {1})}), false);

    slot.ClearTrend("level");
    // With false the series stays in the chart but holds no points, while the axis titles and the
    // list's rows and columns go. Without the argument the series goes too.
    slot.ClearAll(false);
    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.Series(0).Count(), 0);
    EXPECT_EQ(chart.LeftAxis().title + chart.BottomAxis().title, "");
    EXPECT_EQ(list.RowCount() + list.ColumnCount(), 0);

    slot.ClearAll();
    EXPECT_EQ(chart.SeriesCount(), 0);
    EXPECT_TRUE(slot.Browser().children().isEmpty()) << "blanking must not start a web view";
}

TEST_F(SlotPane, ResetsTheScalingOfTheChosenAxes)
{
    // Each bit of the number keeps one axis as it is: 0 resets both, 1 only the left, 2 only the
    // bottom and 3 neither.
    for (const int reset : {0, 1, 2, 3}) {
        chart.LeftAxis().fixedRange = chart.BottomAxis().fixedRange = AxisRange{1, 2};
        slot.ResetChartScaling(static_cast<ScalingReset>(reset));
        EXPECT_EQ(chart.LeftAxis().fixedRange.has_value(), reset >= 2) << reset;
        EXPECT_EQ(chart.BottomAxis().fixedRange.has_value(), reset % 2 == 1) << reset;
    }
}

TEST_F(SlotPane, PersistsCaptionAndTypeUnlessTheyAreTheDefaults)
{
    PropertyBag bag;
    slot.WriteProperties(bag);
    // Defaults are not written at all, so an untouched slot leaves the bag empty.
    EXPECT_EQ(bag.Count(), 0);

    slot.SetCaption("Event data");
    slot.SetDisplayType(SlotDisplayType::List);
    slot.WriteProperties(bag);
    Slot loaded;
    loaded.ReadProperties(bag);

    EXPECT_EQ(loaded.Caption(), "Event data");
    EXPECT_EQ(loaded.DisplayType(), SlotDisplayType::List);
}

} // namespace
} // namespace vellum::client
