// Which slots an element shows, where they lie, and how they close and maximise.
#include "client/foundation/caption_button.h"
#include "tests/client/display/element/open_favourite.h"

#include <QSignalSpy>
#include <QTest>

namespace vellum::client {
namespace {

using ElementSlots = OpenFavourite;

// Only direct children are searched, so asking the element for its close button cannot return one
// that belongs to a slot. The match is on the glyph shown at this moment. A missing button throws
// and so fails the test with an error, where a null pointer would crash it.
CaptionButton& ButtonOf(const QWidget& owner, CaptionButton::Glyph glyph)
{
    for (auto* button : owner.findChildren<CaptionButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->CurrentGlyph() == glyph)
            return *button;
    }
    throw Error(ErrorCode::ObjectNotSet);
}

void Press(const QWidget& owner, CaptionButton::Glyph glyph)
{
    QTest::mouseClick(&ButtonOf(owner, glyph), Qt::LeftButton);
}

TEST_F(ElementSlots, EveryKindPresentGetsItsSlotAndButton)
{
    Open({Profile});
    EXPECT_EQ(VisibleCaptions(), QStringList());
    EXPECT_EQ(EnabledButtons(), QStringList());

    Add(Manual);
    EXPECT_EQ(EnabledButtons(), QStringList({"Link"})) << "a web link is nothing to request";

    // Manual is still expected below, so Open adds to what the favourite holds. The captions do
    // not follow the order of opening: Batches is opened first and listed last.
    Open({Batches, Weight, Daily, Pump, Flow});
    EXPECT_EQ(VisibleCaptions(),
              QStringList({"Time-series data - Line chart", "Event data - Gantt chart", "Snapshot data - Cross Tab",
                           "Manual - Link", "Daily - Report", "Recordset - Batches"}));
    EXPECT_EQ(EnabledButtons(), QStringList({"Refresh", "Trend", "Alarm", "Tag", "Recordset", "Link"}));
    // Opening a favourite and laying out its slots must not fetch anything by itself.
    EXPECT_EQ(requests, 0);
}

TEST_F(ElementSlots, AKindGoesWithItsLastAttribute)
{
    Open({Weight, Volume, Batches, Shifts, Daily});
    ASSERT_TRUE(element->RefreshData());

    Remove(Weight);
    Remove(Batches);
    // Volume still needs the snapshot slot and Shifts is still a recordset, so of the slots
    // touched here only that of Batches is gone.
    EXPECT_EQ(VisibleCaptions(), QStringList({"Snapshot data - Cross Tab", "Daily - Report", "Recordset - Shifts"}));
    EXPECT_EQ(SlotAt(SnapshotSlot).List().RowCount(), 1);
    EXPECT_EQ(DropDown("Recordset"), QStringList({"+Shifts"}));

    for (const RigAttribute attribute : {Volume, Shifts, Daily})
        Remove(attribute);
    EXPECT_EQ(VisibleCaptions(), QStringList());
    EXPECT_EQ(EnabledButtons(), QStringList());

    // The snapshot kind vanished with Volume, and its history with it. A history that had survived
    // would now show two rows, one for each refresh.
    Add(Weight);
    ASSERT_TRUE(element->RefreshData());
    EXPECT_EQ(SlotAt(SnapshotSlot).List().RowCount(), 1) << "the history starts anew";
    EXPECT_EQ(SlotAt(SnapshotSlot).List().ColumnCount(), 2);
}

TEST_F(ElementSlots, OwnSlotsFollowTheCollectionAndReuseFreedPlaces)
{
    // No attributes have been set yet, so there are no slots to count or to maximise.
    EXPECT_TRUE(test::Raises(ErrorCode::OutOfRange, [&] { element->DisplayCount(); }));
    EXPECT_TRUE(test::Raises(ErrorCode::OutOfRange, [&] { element->MaximiseSlot(FirstOwnSlot); }));

    Open({Batches, Shifts});
    // Shifts is on display, so choosing it hides it. Setting the same attributes again must leave
    // it hidden, which the missing plus sign shows.
    Choose("Recordset", "Shifts");
    element->SetAttributes(favourite.Items());
    EXPECT_EQ(DropDown("Recordset"), QStringList({"+Batches", "Shifts"}));

    // This takes out Batches. What remains is Shifts, still hidden, so no caption is left.
    favourite.Remove(1);
    element->SetAttributes(favourite.Items());
    EXPECT_EQ(VisibleCaptions(), QStringList());

    // Batches comes back into the place it had freed, ahead of Shifts, although it is now the
    // later of the two in the favourite.
    Add(Batches);
    EXPECT_EQ(DropDown("Recordset"), QStringList({"+Batches", "Shifts"}));
    EXPECT_EQ(SlotAt(FirstOwnSlot).Caption(), "Recordset - Batches");

    // Closing hides a slot but does not free its place: Shifts opens in the second place, not in
    // the one just closed, and takes the focus.
    Press(SlotAt(FirstOwnSlot), CaptionButton::Glyph::Close);
    Choose("Recordset", "Shifts");
    EXPECT_EQ(DropDown("Recordset"), QStringList({"Batches", "+Shifts"}));
    EXPECT_TRUE(SlotAt(FirstOwnSlot + 1).HasFocus());

    element->SetAttributes({});
    EXPECT_EQ(DropDown("Recordset"), QStringList({"(No defined recordsets)"}));
}

TEST_F(ElementSlots, ShareTheHeightDownToTheLastPixel)
{
    Open({Flow, Pump, Weight});
    const int top = Bar().height() + 5;
    // The last slot takes what rounding leaves over. 301 / 3 rounds to 100, so the last gets 301 -
    // 200 = 101; 302 / 3 rounds to 101, so the last gets 302 - 202 = 100. An element shorter than
    // its bar gives heights of zero, never negative ones.
    const std::pair<int, std::array<int, 3>> cases[] = {
        {301, {100, 100, 101}}, {302, {101, 101, 100}}, {-9, {0, 0, 0}}};
    for (const auto& [available, heights] : cases) {
        element->resize(640, top + available);
        int y = top;
        // The index moves on in the loop's last part, after the check, so y grows by the height of
        // the slot just checked.
        for (int index = 0; index < 3; y += heights[index++]) {
            const Slot& slot = SlotAt(index);
            EXPECT_EQ(QRect(slot.mapTo(element.get(), QPoint()), slot.size()), QRect(0, y, 640, heights[index]));
        }
    }
}

TEST_F(ElementSlots, MaximiseTogetherAndRestoreWhenTheLastIsClosed)
{
    // With no favourite open both answers are false, so neither can be taken as the opposite of
    // the other.
    EXPECT_FALSE(element->SlotsAreMaximised() || element->SlotsAreRestored());
    Open({Flow, Weight});
    const QSignalSpy maximised(element.get(), &LMRTramelDisplay::OnMaximise);
    const QSignalSpy restored(element.get(), &LMRTramelDisplay::OnRestore);

    Press(SlotAt(TrendSlot), CaptionButton::Glyph::Maximise);
    // The second slot joins a state that already holds, so the signal count stays at one. With the
    // bar hidden the two slots share the whole height of the element, without the gap kept above
    // them otherwise.
    element->MaximiseSlot(SnapshotSlot);
    EXPECT_EQ(maximised.count(), 1);
    EXPECT_TRUE(element->SlotsAreMaximised());
    EXPECT_FALSE(Bar().isVisible());
    EXPECT_EQ(SlotAt(TrendSlot).height() + SlotAt(SnapshotSlot).height(), element->height());

    Press(SlotAt(SnapshotSlot), CaptionButton::Glyph::Restore);
    element->RestoreSlot(TrendSlot);
    EXPECT_EQ(restored.count(), 1);
    EXPECT_TRUE(element->SlotsAreRestored());
    EXPECT_TRUE(Bar().isVisible());

    // Closing one of two maximised slots leaves the other maximised. Only closing the last one
    // raises the second restore signal and brings the bar back, since otherwise the user would
    // face an empty element without a toolbar.
    element->MaximiseSlot(TrendSlot);
    Press(SlotAt(TrendSlot), CaptionButton::Glyph::Close);
    EXPECT_TRUE(element->SlotsAreMaximised());
    Press(SlotAt(SnapshotSlot), CaptionButton::Glyph::Close);
    EXPECT_EQ(restored.count(), 2);
    EXPECT_TRUE(Bar().isVisible());
    EXPECT_FALSE(Bar().Button("Trend")->isChecked());
}

TEST_F(ElementSlots, TheCloseButtonAndItsMenuAskToHide)
{
    const QSignalSpy hidden(element.get(), &LMRTramelDisplay::Hide);
    CaptionButton& close = ButtonOf(*element, CaptionButton::Glyph::Close);
    EXPECT_EQ(close.geometry(), QRect(element->width() - 18, 6, 16, 16));

    // The drag presses on the button and lets go 40 pixels to the left of it, which must not hide
    // anything. The click and the menu entry then count once each.
    test::DragMouse(close, {8, 8}, {-40, 8});
    EXPECT_EQ(hidden.count(), 0);
    QTest::mouseClick(&close, Qt::LeftButton);
    test::ChooseFromMenu([&] { QTest::mouseClick(&close, Qt::RightButton); }, "Close");
    EXPECT_EQ(hidden.count(), 2);
}

} // namespace
} // namespace vellum::client
