/*
 * Drives a caption button and a balloon tip with mouse and help events, and checks the rectangle
 * given for a child window. In the first two tests each check depends on the events sent before
 * it, so their steps must stay in order.
 */
#include "client/foundation/balloon_tip.h"
#include "client/foundation/caption_button.h"
#include "client/foundation/window_helpers.h"
#include "platform/ui/tree_view.h"
#include "tests/support/common/testing.h"
#include "tests/support/widgets/user.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>

namespace vellum::client {
namespace {

using namespace test;

// Sends the tooltip event directly, so that no test has to wait for the hover delay.
void RestMouseAt(QWidget& widget, QPoint position)
{
    QHelpEvent event(QEvent::ToolTip, position, widget.mapToGlobal(position));
    QApplication::sendEvent(&widget, &event);
}

TEST(CaptionButton, IsClickedOnlyWhenReleasedOverIt)
{
    QWidget window;
    window.resize(100, 100);
    CaptionButton button(CaptionButton::Glyph::Close, &window);
    button.move(40, 40);
    ShowAndActivate(window);
    int clicks = 0;
    int rightClicks = 0;
    QObject::connect(&button, &CaptionButton::clicked, [&] { ++clicks; });
    QObject::connect(&button, &CaptionButton::RightClick, [&] { ++rightClicks; });
    // The window handle is there only once the window has been shown. Events sent to it go through
    // Qt's own choice of receiver, so the button is entered and left as in real use.
    auto* screen = window.windowHandle();
    const QPoint on(48, 48);
    const QPoint off(90, 90);

    QTest::mouseMove(screen, off);
    EXPECT_EQ(button.State(), ButtonState::Normal);
    QTest::mouseMove(screen, on);
    EXPECT_EQ(button.State(), ButtonState::Hot);
    QTest::mousePress(screen, Qt::LeftButton, {}, on);
    EXPECT_EQ(button.State(), ButtonState::Pressed);
    QTest::mouseMove(screen, off);
    // Still Hot away from the button, because the left press is held; the release out there ends
    // it without a click.
    EXPECT_EQ(button.State(), ButtonState::Hot);
    QTest::mouseRelease(screen, Qt::LeftButton, {}, off);
    EXPECT_EQ(button.State(), ButtonState::Normal);
    QTest::mouseClick(screen, Qt::RightButton, {}, on);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(rightClicks, 1);

    QTest::mouseClick(screen, Qt::LeftButton, {}, on);
    EXPECT_EQ(clicks, 1);
}

TEST(Balloon, AppearsOverItsAreaAndChangesOnlyItsContent)
{
    TreeView tree;
    ShowAndActivate(tree);
    QPointer<BalloonTip> tip;
    // Without text no balloon appears, but this call already fixes the area, width, title and
    // icon.
    ShowBalloonTip(tip, tree, "", {0, 0, 100, 100}, 150, "Error", BalloonIcon::Warning);
    RestMouseAt(*tree.viewport(), {50, 50});
    EXPECT_FALSE(tip->isVisible());

    ShowBalloonTip(tip, tree, QString("word ").repeated(40), {0, 0, 200, 200}, 900, "", BalloonIcon::Error);
    // x = 150 lies in the new area but not in the first one, so a balloon here would mean that the
    // area had changed.
    RestMouseAt(*tree.viewport(), {150, 50});
    EXPECT_FALSE(tip->isVisible());
    RestMouseAt(*tree.viewport(), {50, 50});
    EXPECT_TRUE(tip->isVisible());
    // A text of 200 characters that stays this narrow shows that the 150 still holds and not the
    // 900.
    EXPECT_LT(tip->width(), 200);
    EXPECT_EQ(tip->Title(), "Error");
    EXPECT_EQ(tip->Icon(), BalloonIcon::Warning);

    QTest::mouseClick(tree.viewport(), Qt::LeftButton);
    EXPECT_FALSE(tip->isVisible());
    // The click only hid the balloon. This call destroys it, which empties the QPointer, and it
    // may be repeated on the empty pointer.
    RemoveToolTip(tip);
    EXPECT_TRUE(tip.isNull());
    RemoveToolTip(tip);
}

TEST(WindowHelpers, GiveTheScreenRectangle)
{
    QWidget window;
    QWidget child(&window);
    window.setGeometry(4, 5, 300, 300);
    child.setGeometry(6, 15, 100, 50);
    // A pixel is 15 twips here: x is (4 + 6) * 15 = 150 and y is (5 + 15) * 15 = 300.
    EXPECT_EQ(GetWindowRectTwips(child), QRect(150, 300, 1500, 750));
}

} // namespace
} // namespace vellum::client
