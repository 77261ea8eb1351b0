// Opening favourites, adding to them, and what drops and the connection do to them.
#include "tests/client/shell/shell_fixture.h"

using namespace vellum;
using namespace vellum::client;
using namespace vellum::sample;
using namespace vellum::test;

namespace {

TEST_F(DisplayTest, EachFavouriteOpensOnceAndTheSummaryFollowsItsTab)
{
    EXPECT_FALSE(IsEnabled("Save"));
    // With nothing open, a null item and unknown IDs are refused without leaving an empty tab
    // behind.
    EXPECT_FALSE(m_display.AddFavouriteItem(nullptr));
    EXPECT_FALSE(m_display.AddFavouriteItemByID(9999));
    EXPECT_FALSE(m_display.AddAttributeByID(9999, BoilerHouse));
    EXPECT_EQ(Tabs(), QStringList());

    EXPECT_TRUE(m_display.AddFavouriteItemByID(BoilerTrends));
    const auto* boiler = ShownElement();
    const auto boilerRows = Listed();
    EXPECT_EQ(boilerRows, Stored("Favorites/Engineering/Boiler Trends"));
    EXPECT_TRUE(m_display.AddFavouriteItemByID(ScratchPad));
    // The asterisk marks the current tab.
    EXPECT_EQ(Tabs(), QStringList({"Boiler Trends", "*Scratch Pad"}));
    EXPECT_EQ(Listed(), QStringList());
    EXPECT_NE(ShownElement(), boiler);

    // Opening a favourite again selects its tab and shows the very same element; no third tab is
    // made.
    EXPECT_TRUE(m_display.AddFavouriteItemByID(BoilerTrends));
    EXPECT_EQ(Tabs(), QStringList({"*Boiler Trends", "Scratch Pad"}));
    EXPECT_EQ(Listed(), boilerRows);
    EXPECT_EQ(ShownElement(), boiler);
    EXPECT_FALSE(Child<QTabBar>().tabIcon(0).isNull());
}

TEST_F(DisplayTest, AnItemThatCannotBeLoadedIsReported)
{
    // Fetched while the archive still runs, so that the failure comes from loading the item and
    // not from finding it.
    const auto item = ItemAt(*m_connection, "Favorites/Shift Overview");
    m_archive.Stop();
    EXPECT_FALSE(m_display.AddFavouriteItem(item));
    EXPECT_TRUE(m_prompts.Last().text.startsWith("Failed to load favourite item\r\n"));
    EXPECT_EQ(Tabs(), QStringList());
}

TEST_F(DisplayTest, AnAttributeStartsANewFavouriteAndGetsAFreeName)
{
    // Leaves three attributes with one name, before the display takes any of them.
    m_archive.Execute("UPDATE attributes SET name = 'Steam Pressure' WHERE id IN (5, 9)");
    EXPECT_TRUE(m_display.AddAttributeByID(SteamPressure, BoilerHouse));
    EXPECT_TRUE(m_display.AddAttributeByID(ReactorTemperature, Reactor));
    EXPECT_TRUE(m_display.AddAttributeByID(FeedTankLevel, TankFarm));
    // Already in the favourite: the call succeeds, adds no row and selects the one that is there.
    EXPECT_TRUE(m_display.AddAttributeByID(ReactorTemperature, Reactor));

    EXPECT_EQ(Tabs(), QStringList{"*New Favorite (1)"});
    // The first attribute keeps its name, the second becomes Copy of and the third Copy(2) of. The
    // rows are compared in text order, not in the order of adding.
    EXPECT_EQ(Listed(), QStringList({"Copy of Steam Pressure", "Copy(2) of Steam Pressure", "Steam Pressure"}));
    EXPECT_EQ(SummaryList().SelectedRow()->Text(), "Copy of Steam Pressure");
    EXPECT_EQ(BagOf(ReactorTemperature)->DisplayAttribute()->Alias(), "Copy of Steam Pressure");
    // Only the alias inside the favourite changed; the attribute is still found under its own
    // name.
    EXPECT_EQ(AttributeAt(*m_connection, "Plant/Reactor/Steam Pressure")->ID(), ReactorTemperature);
}

TEST_F(DisplayTest, AFavouriteWithoutTheModifyRightTakesNothingAndClosesUnasked)
{
    m_display.AddFavouriteItemByID(EnergyWatch);
    EXPECT_FALSE(IsEnabled("Save"));
    EXPECT_FALSE(m_display.AddAttributeByID(SteamFlow, BoilerHouse));
    EXPECT_EQ(m_prompts.Last().title, "Vellum - Add Attribute");
    EXPECT_EQ(Listed().size(), 2);

    // This favourite cannot be saved, so closing goes through although its Period was changed.
    BagOf(GasCostTrend)->DisplayParameters()->Item("Period")->SetValue("1 Hour");
    Close();
    EXPECT_EQ(Tabs(), QStringList());
    // With no tab left, the drop starts a new favourite, which does take attributes.
    EXPECT_TRUE(DropText(*SummaryList().viewport(), "Steam Flow|ATTR2|ITEM10"));
    EXPECT_EQ(Listed(), QStringList{"Steam Flow"});
}

TEST_F(DisplayTest, WithoutAConnectionNothingIsAdded)
{
    // Fetched before the display loses its connection, so that the refusal below is not due to a
    // missing attribute.
    const auto attribute = AttributeAt(*m_connection, "Plant/Boiler House/Steam Flow");
    m_display.SetQRXClientConnection(nullptr);
    Click("New");
    EXPECT_FALSE(m_display.AddAttribute(attribute));
    EXPECT_EQ(Tabs(), QStringList());
}

TEST_F(DisplayTest, TakesDropsOfTreeNodesAndOfNothingElse)
{
    // The text holds a name, a key and a parent's key. An attribute needs an item as its parent,
    // and a key needs a known prefix and a number in range with nothing after it, which rules out
    // ITEM7_STS.
    for (const char* text : {"", "plain words", "a|b|c", "x|ATTRx|ITEM10", "x|ATTR2|", "x|ATTR2|ATTR10",
                             "x|PROP2|ITEM10", "x|ITEM99999999999|", "x|ITEM7_STS|"})
        EXPECT_FALSE(DragTextOver(m_display, text)) << text;
    // Well formed, but there is no attribute 9999, so the drop adds nothing and opens no tab.
    EXPECT_FALSE(DropText(m_display, "x|ATTR9999|ITEM10"));
    EXPECT_EQ(Tabs(), QStringList());

    EXPECT_TRUE(DropText(m_display, "Scratch Pad|ITEM35|"));
    // Refused while still being dragged, because this favourite is open by now.
    EXPECT_FALSE(DragTextOver(m_display, "Scratch Pad|ITEM35|"));
    EXPECT_TRUE(DropText(m_display, "Steam Flow|ATTR2|ITEM10"));
    EXPECT_EQ(Listed(), QStringList{"Steam Flow"});
    EXPECT_TRUE(DropText(*SummaryList().viewport(), "Live Values|ITEM33|"));
    EXPECT_EQ(Tabs(), QStringList({"Scratch Pad", "*Live Values"}));
}

TEST_F(DisplayTest, FollowsTheConnectionsEvents)
{
    for (const int item : {BoilerTrends, LiveValues, ScratchPad})
        m_display.AddFavouriteItemByID(item);
    // Scratch Pad was opened last, so it gets the attribute and has an unsaved change when it is
    // deleted below.
    m_display.AddAttributeByID(SteamFlow, BoilerHouse);

    const auto renamed = m_connection->Items().Item(BoilerTrends);
    renamed->SetName("Steam & Level");
    ASSERT_TRUE(renamed->Save());
    // Alarm Review is not open, so deleting it must leave the tabs alone.
    m_connection->Items().Delete(AlarmReview);
    m_connection->Items().Delete(ScratchPad);
    // Qt reads a single & in a tab's text as the mark of a shortcut key, so the one in the name is
    // doubled. The deleted favourite's tab goes without a question in spite of its change, and
    // Live Values comes to the front.
    EXPECT_EQ(Tabs(), QStringList({"Steam && Level", "*Live Values"}));
    EXPECT_EQ(Listed().size(), 4);
    EXPECT_EQ(m_prompts.Texts(), QStringList());

    m_connection->Disconnect();
    EXPECT_FALSE(IsEnabled("New"));
    // The display goes on listening after a disconnect, so the same connection can be used again.
    m_connection->Connect(TestArchive::ConnectionString(), m_archive.ServerName());
    EXPECT_TRUE(IsEnabled("New"));
}

TEST_F(DisplayTest, TheSummaryHasDataFetchedAndShowsTheStatistics)
{
    m_display.AddFavouriteItemByID(BoilerTrends);
    Child<Summary>().AddSummaryColumn("Mean", true);
    emit Child<Summary>().RefreshData(true);
    EXPECT_GT(SummaryList().CellText(0, SummaryList().ColumnCount() - 1).toDouble(), 0);
}

TEST_F(DisplayTest, TheSlotMembersActOnElementOneWhoseNumberIsUsedAgain)
{
    // The slot members need element one and raise OutOfRange while there is none.
    EXPECT_TRUE(Raises(ErrorCode::OutOfRange, [&] { m_display.SlotsAreMaximised(); }));
    m_display.AddFavouriteItemByID(ScratchPad);
    m_display.AddFavouriteItemByID(LiveValues);
    m_connection->Items().Delete(ScratchPad);
    // Live Values is open as the second element, but it does not move up into the place of the
    // deleted first one.
    EXPECT_TRUE(Raises(ErrorCode::OutOfRange, [&] { m_display.TestGetDisplayCount(); }));

    m_display.AddAttributeByID(BatchLog, Production);
    // The new favourite takes the free number one and then the Downtime Log. Live Values is
    // brought to the front again, so the 6 has to come from element one and not from the tab in
    // view.
    Click("New");
    m_display.AddAttributeByID(DowntimeLog, Production);
    m_display.AddFavouriteItemByID(LiveValues);
    m_display.TestRefreshDisplayData();
    EXPECT_EQ(m_display.TestGetDisplayCount(), 6);
}

} // namespace
