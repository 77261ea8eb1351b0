/*
 * Checks what a connection loads of the item tree, when it loads it, and how it takes over changes
 * made elsewhere. The tests read through the fixture's connection and play the other user by
 * running SQL straight on the archive's store, which the connection does not hear of by itself. A
 * change can only be reported for something already loaded, so the tests first walk the parts that
 * matter, then change the store, then compare names and recorded events.
 */
#include "tests/archive/archive_test.h"

namespace vellum::test {

using namespace sample;
using Browsing = ArchiveTest;

TEST_F(Browsing, WalksTheTreeWithItsDetails)
{
    EXPECT_THAT(SiblingNames(m_connection->Items().RootItem()), ElementsAre("Favorites", "Plant", "Reports"));
    EXPECT_THAT(SiblingNames(Item(Favorites)->FirstChild()),
                ElementsAre("Engineering", "Energy Watch", "Production Reports", "Shift Overview"));

    const auto area = ItemAt(*m_connection, "Plant/Boiler House");
    EXPECT_TRUE(area->IsGroup() && area->ReadOnly());
    EXPECT_EQ(area->Parent(), Item(Plant));
    // Plant is at the top level, so it has no parent and its path is empty; a location path names
    // the groups above and leaves out the item itself.
    EXPECT_EQ(area->Parent()->Parent(), nullptr);
    EXPECT_EQ(area->LocationPath(), "Plant");
    EXPECT_EQ(Item(Plant)->LocationPath(), "");
    EXPECT_EQ(area->Properties().Item("area code")->Value(), Variant(100));
    EXPECT_TRUE(m_connection->Icons().Item(area->IconID())->Image().startsWith("<svg"));
    EXPECT_TRUE(m_connection->Accounts().Item("Everyone")->IsGroup());

    const auto trend = AttributeAt(*m_connection, "Plant/Boiler House/Steam Pressure Trend");
    EXPECT_EQ(trend->ID(), SteamPressureTrend);
    EXPECT_EQ(trend->OwnerItem(), area);
    EXPECT_EQ(trend->LocationPath(), "Plant/Boiler House");
    EXPECT_EQ(trend->DataFormat(), AttributeDataFormat::TimeSeries);
    EXPECT_EQ(trend->Parameters().Item("Period")->Index(), 3);
    EXPECT_EQ(trend->Parameters().Item("End")->DataType(), AttributeDataType::DateTime);
    EXPECT_FALSE(trend->Edited() || area->Edited());
    // Reading alone raises no events, however much had to be loaded for it.
    EXPECT_THAT(TakeEvents(), IsEmpty());
}

TEST_F(Browsing, FindsAnItemBeforeItsGroupIsLoaded)
{
    // The item is asked for by its ID before anything has walked down to it, yet it knows its path
    // and siblings. Reaching it by path afterwards must lead to the same object.
    const auto favourite = Item(BoilerTrends);
    EXPECT_EQ(favourite->LocationPath(), "Favorites/Engineering");
    EXPECT_EQ(favourite->NextSibling()->Name(), "Live Values");
    EXPECT_EQ(favourite, ItemAt(*m_connection, "Favorites/Engineering/Boiler Trends"));
    // A lookup that finds nothing gives null instead of raising, for an unknown ID as for an index
    // without an attribute.
    EXPECT_EQ(Item(9999), nullptr);
    EXPECT_EQ(Item(ScratchPad)->Attributes().ItemByIndex(1), nullptr);
}

TEST_F(Browsing, OneRoundTripLoadsALevelAndNoMore)
{
    const auto first = Item(Plant)->FirstChild();
    const auto& attributes = Item(Reactor)->Attributes();
    // From here on only what is already loaded can answer. Fetching the first child brought all
    // six siblings, and fetching the attributes brought their properties, but the child's own
    // attributes were never asked for and need the archive.
    m_archive.Stop();
    EXPECT_EQ(SiblingNames(first).size(), 6U);
    EXPECT_EQ(attributes.Item(AgitatorSpeed)->Properties().Item("Units")->Value(), Variant("rpm"));
    EXPECT_TRUE(Raises(ArchiveError::Unreachable, [&] { first->Attributes(); }));
}

TEST_F(Browsing, RefreshPicksUpOthersChangesAndKeepsOwnEdits)
{
    const auto overview = Item(ShiftOverview);
    // The removal and the new name are edits that are not saved, which the refresh below must
    // leave in place.
    overview->Attributes().Remove(DrumLevel);
    Attribute(ShiftOverview, SteamPressure)->SetName("Mine");
    // These three reads are made for what they load: the refresh compares the store with what the
    // connection holds.
    SiblingNames(Item(Favorites)->FirstChild());
    Item(BoilerTrends);
    Item(BoilerHouse)->Attributes();
    m_archive.Execute("UPDATE items SET name = 'Renamed' WHERE id = 30; DELETE FROM items WHERE id = 20;"
                      "INSERT INTO favourite_attributes VALUES (30, 9, 9, 'Theirs', '');"
                      "UPDATE attributes SET name = 'Flow' WHERE id = 2; DELETE FROM attributes WHERE id = 4");

    ASSERT_TRUE(m_connection->RefreshData());
    // The SQL deletes item 20, the group Engineering, and the item loaded from inside it is
    // reported as well, as 31. The order of the events is left open.
    EXPECT_THAT(TakeEvents(), testing::UnorderedElementsAre("AttributeDeleted 4", "ItemDeleted 31", "ItemDeleted 20",
                                                            "AttributeUpdated 2", "ItemUpdated 30", "DataRefreshed"));
    EXPECT_THAT(SiblingNames(Item(Favorites)->FirstChild()),
                ElementsAre("Energy Watch", "Production Reports", "Renamed"));
    EXPECT_THAT(AttributeNames(overview),
                ElementsAre("Steam Pressure Trend", "Steam Flow Trend", "High Steam Pressure", "Low Drum Level",
                            "Feed Pump Fault", "Mine", "Reactor Temperature", "Theirs"));

    // The first refresh has taken over all differences, and the connection's own unsaved edits do
    // not count as changes, so a second one has nothing to report.
    ASSERT_TRUE(m_connection->RefreshData());
    EXPECT_THAT(TakeEvents(), ElementsAre("DataRefreshed"));
}

TEST_F(Browsing, ItemThatAnotherUserMovedIsNotTakenForDeleted)
{
    // Loads the old group while item 34 is still in it, so that the connection has to notice the
    // move.
    SiblingNames(Item(Favorites)->FirstChild());
    m_archive.Execute("UPDATE items SET parent_id = 20 WHERE id = 34");
    // Loading the new group finds item 34 there, and the old group's list loses it before that
    // group is refreshed.
    EXPECT_EQ(SiblingNames(Item(Engineering)->FirstChild()).size(), 5U);
    EXPECT_THAT(SiblingNames(Item(Favorites)->FirstChild()),
                ElementsAre("Engineering", "Energy Watch", "Shift Overview"));
    // The refreshed group no longer contains item 34, which by itself would look like a deletion;
    // over the whole test it must count as one update.
    Item(Favorites)->Refresh();
    EXPECT_THAT(TakeEvents(), ElementsAre("ItemUpdated 34"));
}

} // namespace vellum::test
