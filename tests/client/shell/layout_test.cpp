// The favourites display's layout, splitter and maximised state.
#include "platform/ui/splitter_band.h"
#include "tests/client/shell/shell_fixture.h"

#include <QSignalSpy>

using namespace vellum;
using namespace vellum::client;
using namespace vellum::sample;
using namespace vellum::test;

namespace {

TEST_F(DisplayTest, TheSplitterSharesTheHeightFromTheFirstLayoutOn)
{
    m_display.AddFavouriteItemByID(BoilerTrends);
    const int top = Child<Toolbar>().geometry().bottom() + 4;
    // The splitter starts at three quarters of the height, 450 of 600: the element ends at 447 and
    // the summary begins at 455.
    EXPECT_EQ(ShownElement()->geometry(), QRect(1, top, 898, 448 - top));
    EXPECT_EQ(Child<Summary>().geometry(), QRect(0, 455, 900, 145));

    auto& splitter = Child<SplitterBand>();
    // Dragging stops at 150, and at 596, where the splitter's 4 pixels still fit.
    const std::pair<int, int> drags[] = {{20, 150}, {900, 596}, {300, 300}};
    for (const auto& [to, expected] : drags) {
        DragMouse(splitter, {50, 0}, {50, to - splitter.y()});
        EXPECT_EQ(splitter.y(), expected);
    }
    m_display.resize(900, 400);
    // The last drag left it at half the height, so 400 puts the splitter at 200 and the summary 5
    // below that.
    EXPECT_EQ(Child<Summary>().y(), 205);
    EXPECT_EQ(ShownElement()->geometry().bottom(), 197);
}

TEST_F(DisplayTest, ClosingAMaximisedFavouriteBringsTheTabsBack)
{
    const QSignalSpy restored(&m_display, &client::Display::OnRestore);
    m_display.AddFavouriteItemByID(BoilerTrends);
    m_display.MaximiseSlot(0);
    EXPECT_EQ(ShownElement()->geometry(), m_display.rect());
    EXPECT_FALSE(m_display.ItemSelectIsVisible());

    // Closing has to end the maximised state itself, or the tabs and the toolbar would stay hidden
    // with no element left to restore.
    Close();
    EXPECT_EQ(restored.size(), 1);
    EXPECT_TRUE(m_display.ItemSelectIsVisible() && m_display.DisplayToolbarIsVisible());
}

} // namespace
