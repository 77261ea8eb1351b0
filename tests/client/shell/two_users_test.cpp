// A favourite is open here while another user changes or deletes it.
#include "client/shell/browser.h"
#include "platform/ui/chart/chart.h"
#include "platform/ui/tree_view.h"
#include "tests/client/shell/shell_fixture.h"

#include <QApplication>

using namespace vellum;
using namespace vellum::client;
using namespace vellum::sample;
using namespace vellum::test;

namespace {

// The display, on m_connection, is this user and has Boiler Trends open from the constructor on.
// m_other is the second user, with a connection of its own to the same archive.
class TwoUsers : public DisplayTest
{
protected:
    TwoUsers() { m_display.AddFavouriteItemByID(BoilerTrends); }

    // Checked after every test in this class, also those where a save is refused: no wait cursor
    // is left behind and the display repaints again. The base members still exist at this point.
    ~TwoUsers() override
    {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(m_display.updatesEnabled());
    }

    // Fetches the favourite on the other connection, edits it there and stores it, while the open
    // display is told nothing. A failed ASSERT only leaves this helper; the calling test goes on.
    void TheOtherSaves(const std::function<void(QRXAttributes&)>& edit) const
    {
        const auto item = m_other->Items().Item(BoilerTrends);
        edit(item->Attributes());
        ASSERT_TRUE(item->Save());
    }

    void SetPeriod(int attributeId, const char* period) const
    {
        BagOf(attributeId)->DisplayParameters()->Item("Period")->SetValue(period);
    }

    QString StoredPeriod(const QString& name) const
    {
        const auto connection = m_archive.Connect();
        return AttributeAt(*connection, BoilerTrendsPath + "/" + name)->Parameters().Item("Period")->Value().ToText();
    }

    QRXConnectionPtr m_other = m_archive.Connect();
};

TEST_F(TwoUsers, TheLaterSaveKeepsWhatTheEarlierOneChanged)
{
    // Our edits come first but are stored last, so Save meets an archive that has changed since
    // the favourite was opened.
    SetPeriod(SteamFlowTrend, "2 Hours");
    m_display.AddAttributeByID(SteamFlow, BoilerHouse);
    TheOtherSaves([&](QRXAttributes& attributes) {
        attributes.Add(AttributeAt(*m_other, "Plant/Boiler House/Drum Level"), m_other->Items().Item(BoilerTrends));
        attributes.Remove(DrumLevelTrend);
        attributes.Item(SteamPressureTrend)->Parameters().Item("Period")->SetValue("3 Hours");
        attributes.Item(SteamFlowTrend)->SetName("Load");
    });
    Click("Save");

    EXPECT_EQ(m_prompts.Texts(), QStringList{Saved});
    // From the three trends, the other user dropped Drum Level Trend, renamed Steam Flow Trend to
    // Load and added Drum Level; we added Steam Flow. All of it has to survive.
    EXPECT_EQ(Stored(BoilerTrendsPath), QStringList({"Drum Level", "Load", "Steam Flow", "Steam Pressure Trend"}));
    // One attribute carries their new name and our new period, so changes are merged field by
    // field and not by whole attribute.
    EXPECT_EQ(StoredPeriod("Load"), "2 Hours");
    EXPECT_EQ(StoredPeriod("Steam Pressure Trend"), "3 Hours");

    // What came in with the first save is no edit of ours.
    EXPECT_EQ(BagOf(SteamPressureTrend)->DisplayParameters()->Item("Period")->Value(), Variant("3 Hours"));
    Close();
    EXPECT_EQ(Tabs(), QStringList());
}

TEST_F(TwoUsers, WhereBothChangedTheSameThingTheLaterSaveHolds)
{
    // The first removal reaches our connection through the refresh, while the second save stays
    // unknown to it until we save. Both situations must end the same way.
    TheOtherSaves([](QRXAttributes& attributes) { attributes.Remove(DrumLevelTrend); });
    m_connection->RefreshData();
    TheOtherSaves([](QRXAttributes& attributes) {
        attributes.Remove(SteamPressureTrend);
        attributes.Item(SteamFlowTrend)->Parameters().Item("Period")->SetValue("3 Hours");
    });
    // Changes all three trends, including the two the other user removed. Saving has to bring
    // those two back with our period, and for Steam Flow Trend our 2 Hours replaces their 3 Hours.
    for (const int attributeId : {DrumLevelTrend, SteamPressureTrend, SteamFlowTrend})
        SetPeriod(attributeId, "2 Hours");
    Click("Save");

    for (const auto* name : {"Drum Level Trend", "Steam Pressure Trend", "Steam Flow Trend"})
        EXPECT_EQ(StoredPeriod(name), "2 Hours") << name;
}

TEST_F(TwoUsers, ADeletedFavouriteStillDrawsButIsNotSavedAndCanBeClosed)
{
    m_other->Items().Delete(BoilerTrends);
    // The chart still draws its three series, because the open favourite keeps its attributes
    // after the item has gone from the archive.
    EXPECT_TRUE(ShownElement()->RefreshData());
    EXPECT_EQ(ShownElement()->findChild<Chart*>()->SeriesCount(), 3);

    SetPeriod(SteamFlowTrend, "2 Hours");
    // Yes asks for a save that cannot succeed, so the tab stays open and the prompt says why.
    m_prompts.Answer(PromptAnswer::Yes);
    Close();
    EXPECT_TRUE(m_prompts.Last().text.contains("has been deleted")) << m_prompts.Last().text;
    EXPECT_EQ(Tabs(), QStringList{"*Boiler Trends"});

    // No is the way out, and the fresh connection below confirms that neither close brought the
    // favourite back.
    m_prompts.Answer(PromptAnswer::No);
    Close();
    EXPECT_EQ(Tabs(), QStringList());
    EXPECT_EQ(m_archive.Connect()->Items().Item(BoilerTrends), nullptr);
}

TEST_F(TwoUsers, ADeletedFavouriteIsNotRenamedAndGoesWithTheNextRefreshOfTheTree)
{
    // Works on a whole browser with its own connection, as the tree and its tabs are needed here;
    // the fixture's display plays no part.
    Browser browser;
    browser.resize(900, 600);
    browser.Connect(TestArchive::ConnectionString(), m_archive.ServerName());
    ShowAndActivate(browser);
    auto& tree = *browser.findChild<TreeView*>();
    const auto& tabs = *browser.findChild<FavouriteTabs*>();
    // The folder has to be open before its child node can be double-clicked.
    tree.Find("ITEM3")->SetExpanded(true);
    DoubleClickNode(tree, "ITEM30");
    ASSERT_EQ(tabs.count(), 1);
    m_other->Items().Delete(ShiftOverview);

    // The favourite is already gone from the archive while the tree still shows it. The rename
    // must be turned down, with both the node and the tab keeping the old name.
    ChooseFromMenu([&] { ClickNode(tree, "ITEM30", Qt::RightButton); }, "Rename");
    TypeLabel(tree, "Mine");
    EXPECT_EQ(tree.Find("ITEM30")->Text(), "Shift Overview");
    EXPECT_EQ(tabs.tabText(0), "Shift Overview");

    // Refreshing the parent folder drops the node, and the open tab has to go with it.
    ChooseFromMenu([&] { ClickNode(tree, "ITEM3", Qt::RightButton); }, "Refresh");
    EXPECT_EQ(tree.Find("ITEM30"), nullptr);
    EXPECT_EQ(tabs.count(), 0);
}

} // namespace
