/*
 * Tests how edits made on client objects reach the archive and what comes back. Edits stay in the
 * client until Save, and Refresh drops them. A second connection, opened afterwards, shows what
 * was really stored, since the first one could be showing its own objects. TakeEvents hands over
 * the notices gathered so far, so each check sees only those since the last call.
 */
#include "tests/archive/archive_test.h"

#include "platform/core/user_locale.h"

namespace vellum::test {

using namespace sample;
using Saving = ArchiveTest;

TEST_F(Saving, NewFavouriteKeepsItsOwnCopies)
{
    const auto source = Attribute(BoilerHouse, SteamPressureTrend);
    // Made without a parent. The first Save is refused, and the test then sets a name and a parent
    // before it tries again.
    const auto favourite = m_connection->Items().Add("New Favorite (1)", nullptr);
    EXPECT_EQ(favourite->AccessRights(), AllRights);
    // Adding an attribute that belongs to another item gives a separate copy. Its name and
    // parameters can change without touching the source, as the checks after the save confirm.
    const auto copy = favourite->Attributes().Add(source, favourite);
    copy->SetName("Header");
    copy->Parameters().Item("Period")->SetValue("2 Hours");
    EXPECT_TRUE(copy->IsNew() && favourite->IsNew() && favourite->Edited());
    EXPECT_TRUE(Raises(ArchiveError::BadRequest, [&] { favourite->Save(); }));

    favourite->SetName("Mine");
    favourite->SetParent(Item(Engineering));
    ASSERT_TRUE(favourite->Save());
    EXPECT_THAT(TakeEvents(), ElementsAre("ItemAdded " + std::to_string(favourite->ID())));
    EXPECT_FALSE(copy->IsNew() || favourite->IsNew() || favourite->Edited());
    EXPECT_EQ(ItemAt(*m_connection, "Favorites/Engineering/Mine"), favourite);
    // The copy keeps the number of its source, so a number alone does not tell the two apart; a
    // lookup needs the owning item as well.
    EXPECT_EQ(favourite->Attributes().Item(SteamPressureTrend), copy);
    EXPECT_EQ(source->Name(), "Steam Pressure Trend");
    EXPECT_EQ(source->Parameters().Item("Period")->Value(), Variant("8 Hours"));

    const auto later = m_archive.Connect();
    const auto stored = AttributeAt(*later, "Favorites/Engineering/Mine/Header");
    EXPECT_EQ(stored->ID(), SteamPressureTrend);
    EXPECT_EQ(stored->AccessRights(), RightView | RightRead | RightModify);
    EXPECT_EQ(stored->Parameters().Item("Period")->Value(), Variant("2 Hours"));
    EXPECT_EQ(stored->OwnerItem()->AccessRights(), AllRights);
    // A new favourite is not visible to other accounts until a permission says so.
    EXPECT_EQ(m_archive.Connect("operator")->Items().Item(favourite->ID()), nullptr);
}

// On the way to the archive, into its store and back, a leading U+FEFF is a character like any other.
TEST_F(Saving, ANameThatBeginsWithAByteOrderMarkComesBackAsItWasSaved)
{
    const QString name = QStringLiteral("\uFEFFMorning check");
    const auto favourite = m_connection->Items().Add(name, Item(Engineering));
    ASSERT_TRUE(favourite->Save());
    // Checked on the saving client and again on a new connection, because the character could get
    // lost in either direction.
    EXPECT_EQ(favourite->Name(), name);

    const auto later = m_archive.Connect();
    const auto stored = later->Items().Item(favourite->ID());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Name(), name);
}

TEST_F(Saving, EditsStayUntilSavedOrRefreshed)
{
    const auto favourite = Item(BoilerTrends);
    auto& attributes = favourite->Attributes();
    const auto original = AttributeNames(favourite);
    const auto flow = attributes.Item(SteamFlowTrend);

    attributes.Remove(SteamFlowTrend);
    // Removing it a second time has no effect. Adding it back then returns the same object to its
    // old place, and Edited becomes false again: it tells whether the state differs from the saved
    // one, not whether something was touched.
    attributes.Remove(SteamFlowTrend);
    EXPECT_TRUE(favourite->Edited());
    EXPECT_EQ(attributes.Add(flow, favourite), flow);
    EXPECT_EQ(AttributeNames(favourite), original);
    EXPECT_FALSE(favourite->Edited());

    flow->Parameters().Item("Period")->SetValue("1 Hour");
    EXPECT_TRUE(favourite->Edited());
    attributes.Remove(DrumLevelTrend);
    attributes.Add(Attribute(Reactor, ReactorPressure), favourite);
    favourite->SetName("Other");
    m_archive.Stop();
    // A failed Save keeps the edits, so that the user can try again. A failed Refresh still drops
    // them and restores the last known state.
    EXPECT_TRUE(Raises(ArchiveError::Unreachable, [&] { favourite->Save(); }));
    EXPECT_EQ(favourite->Name(), "Other");
    EXPECT_TRUE(Raises(ArchiveError::Unreachable, [&] { favourite->Refresh(); }));
    EXPECT_FALSE(favourite->Edited());
    EXPECT_EQ(AttributeNames(favourite), original);
    // The objects fetched at the start outlive the refresh; attributes and flow are used again
    // below.
    EXPECT_EQ(flow->Parameters().Item("Period")->Value(), Variant("8 Hours"));

    m_archive.Start();
    // Discards what was reported up to here, so that the next check sees the events of the save
    // alone.
    TakeEvents();
    attributes.Remove(SteamPressureTrend);
    flow->SetName("Flow");
    ASSERT_TRUE(favourite->Save());
    EXPECT_THAT(TakeEvents(), ElementsAre("ItemUpdated 31"));
    EXPECT_THAT(AttributeNames(m_archive.Connect()->Items().Item(BoilerTrends)),
                ElementsAre("Flow", "Drum Level Trend"));
}

TEST_F(Saving, TakenNameAnswersFalse)
{
    // Names are compared without regard to case, so this one collides with Shift Overview. A taken
    // name is an expected outcome and gives false, where other refusals raise an error.
    EXPECT_FALSE(m_connection->Items().AddGroup("shift overview", Item(Favorites))->Save());
    Item(BoilerTrends)->SetName("Live Values");
    EXPECT_FALSE(Item(BoilerTrends)->Save(true));
    Attribute(Production, CurrentProduct)->SetName("Batch Log");
    EXPECT_FALSE(Attribute(Production, CurrentProduct)->Save());
    EXPECT_THAT(TakeEvents(), IsEmpty());

    // An item does not collide with itself, so changing only the case of its own name is allowed.
    Item(BoilerTrends)->SetName("BOILER TRENDS");
    EXPECT_TRUE(Item(BoilerTrends)->Save(true));
    Attribute(Production, CurrentProduct)->SetName("Grade");
    EXPECT_TRUE(Attribute(Production, CurrentProduct)->Save());
    EXPECT_THAT(TakeEvents(), ElementsAre("ItemUpdated 31", "AttributeUpdated 43"));
}

TEST_F(Saving, RenameLeavesAnotherUsersChangesAlone)
{
    // Fetches the attributes before the store changes underneath, so that the client holds an
    // outdated list when it saves.
    Item(LiveValues)->Attributes();
    // Plays the other user by writing to the store directly: item 20 is Engineering, 33 is Live
    // Values. Had the save below sent all that the client knew, it would have undone both changes.
    m_archive.Execute("UPDATE items SET description = 'Theirs' WHERE id = 20;"
                      "DELETE FROM favourite_attributes WHERE item_id = 33 AND attribute_id > 1");
    for (const int id : {Engineering, LiveValues}) {
        Item(id)->SetName("Mine");
        ASSERT_TRUE(Item(id)->Save(true));
    }
    EXPECT_EQ(Item(Engineering)->Description(), "Theirs");
    EXPECT_THAT(AttributeNames(Item(LiveValues)), ElementsAre("Steam Pressure"));
    // The path of a child follows the new name of its group.
    EXPECT_EQ(Item(BoilerTrends)->LocationPath(), "Favorites/Mine");
}

TEST_F(Saving, PermissionsAreStoredUnlessKept)
{
    const auto group = m_connection->Items().AddGroup("Ours", Item(Favorites));
    group->Permissions().Add(m_connection->UserName(), AllRights);
    EXPECT_TRUE(Raises(ArchiveError::NotFound, [&] { group->Permissions().Add("nobody", RightView); }));
    ASSERT_TRUE(group->Save());
    // The failed Add of an unknown account left no entry behind, so only the user's own is
    // counted.
    EXPECT_EQ(group->Permissions().Count(), 1);
    const auto seenByOperator = [&] { return m_archive.Connect("operator")->Items().Item(group->ID()) != nullptr; };

    group->Permissions().Item("engineer")->SetRights(RightView | RightModify | RightManage);
    group->Permissions().Add("everyone", RightView);
    // With true, Save leaves the permissions out: the item stays edited and the operator still
    // cannot see it. Only Save(false) sends them.
    ASSERT_TRUE(group->Save(true));
    EXPECT_TRUE(group->Edited());
    EXPECT_FALSE(seenByOperator());
    ASSERT_TRUE(group->Save(false));
    EXPECT_FALSE(group->Edited());
    EXPECT_TRUE(seenByOperator());
    // View, modify and manage are 1 + 8 + 16 = 25. The entry is not the same as what the user may
    // do in the end, which is still everything, as the next line shows.
    EXPECT_EQ(group->Permissions().Item("engineer")->Rights(), 25);
    EXPECT_EQ(group->AccessRights(), AllRights);
}

TEST_F(Saving, DatesAreStoredInUtcAndShownInTheReadersLocale)
{
    const auto parameters = Attribute(BoilerTrends, SteamFlowTrend)->Parameters();
    // Where summer time ends that night, as in Central Europe, 02:30 comes twice. DST marks the
    // earlier one, 00:30 UTC there, and the plain text means the later, 01:30 UTC. Both must
    // survive the way through the store.
    parameters.Item("Start")->SetValue("27 October 2024 02:30:00 DST");
    parameters.Item("End")->SetValue("27 October 2024 02:30:00");
    ASSERT_TRUE(Item(BoilerTrends)->Save());
    EXPECT_FALSE(Item(BoilerTrends)->Edited());

    // Set before the connection is opened, so the dates are turned into German text for it. That
    // translation must not count as an edit.
    const ScopedLocale german{QLocale(QLocale::German, QLocale::Germany)};
    const auto later = m_archive.Connect();
    const auto stored = AttributeAt(*later, "Favorites/Engineering/Boiler Trends/Steam Flow Trend");
    EXPECT_EQ(stored->Parameters().Item("Start")->Value(), Variant("27 Oktober 2024 02:30:00 DST"));
    EXPECT_EQ(stored->Parameters().Item("End")->Value(), Variant("27 Oktober 2024 02:30:00"));
    EXPECT_FALSE(stored->Edited());
}

TEST_F(Saving, RefusedSaveChangesNothing)
{
    const auto favourite = Item(BoilerTrends);
    // The client accepts each of these edits without complaint; it is the Save that is refused.
    // The right 64 lies outside the bits that add up to 31.
    const std::function<void()> badEdits[] = {
        [&] { Attribute(BoilerTrends, DrumLevelTrend)->Parameters().Item("Start")->SetValue("soon"); },
        [&] { Attribute(BoilerTrends, DrumLevelTrend)->SetName(" "); },
        [&] { favourite->SetDescription(QString(5000, 'x')); },
        [&] { favourite->SetDescription(QString(2'000'000, 'x')); },
        [&] { favourite->Permissions().Add("operator", 64); },
        [&] { favourite->SetParent(Item(ShiftOverview)); },
    };
    for (const auto& edit : badEdits) {
        // Two good edits go along with the bad one. If the archive stored a part of the request,
        // the refresh would bring back the new name or only two attributes.
        favourite->SetName("Changed");
        favourite->Attributes().Remove(SteamFlowTrend);
        edit();
        EXPECT_TRUE(Raises(ArchiveError::BadRequest, [&] { favourite->Save(); }));
        favourite->Refresh();
        EXPECT_EQ(favourite->Name(), "Boiler Trends");
        EXPECT_EQ(favourite->Attributes().Count(), 3);
    }
}

TEST_F(Saving, MovesAnItemButNotIntoItself)
{
    const auto inner = m_connection->Items().AddGroup("Inner", Item(Engineering));
    ASSERT_TRUE(inner->Save());
    Item(ShiftOverview)->SetParent(inner);
    ASSERT_TRUE(Item(ShiftOverview)->Save());
    EXPECT_THAT(SiblingNames(inner->FirstChild()), ElementsAre("Shift Overview"));
    EXPECT_EQ(SiblingNames(Item(Favorites)->FirstChild()).size(), 3U);
    EXPECT_THAT(TakeEvents(), ElementsAre(HasSubstr("ItemAdded"), "ItemUpdated 30"));

    // Inner lies within Engineering, so this move would close a circle and cut both off from
    // Favorites.
    Item(Engineering)->SetParent(inner);
    EXPECT_TRUE(Raises(ArchiveError::BadRequest, [&] { Item(Engineering)->Save(); }));
}

TEST_F(Saving, DeletingAGroupReportsEachItemUnderIt)
{
    const auto favourite = Item(BoilerTrends);
    // Walks the children first, so that the client already holds them when Engineering is taken
    // out and has to mend the chain.
    SiblingNames(Item(Favorites)->FirstChild());
    EXPECT_TRUE(m_connection->Items().Delete(Engineering));
    // Items under the group are reported before the group itself, number 20, so a listener never
    // sees a child whose parent has gone.
    EXPECT_THAT(TakeEvents(),
                ElementsAre("ItemDeleted 31", "ItemDeleted 32", "ItemDeleted 33", "ItemDeleted 35", "ItemDeleted 20"));
    EXPECT_EQ(Item(BoilerTrends), nullptr);
    EXPECT_EQ(Item(Favorites)->FirstChild()->Name(), "Energy Watch");
    // The object from before the deletion can still be used, but the archive no longer knows its
    // item.
    EXPECT_TRUE(Raises(ArchiveError::NotFound, [&] { favourite->Save(); }));
    EXPECT_TRUE(Raises(ArchiveError::NotFound, [&] { m_connection->Items().Delete(Engineering); }));
}

} // namespace vellum::test
