/*
 * Checks which calls the archive refuses or allows for the accounts of the sample project. Most
 * tests send protocol calls over one channel, with the account chosen per call, and compare the
 * error code that comes back. Connections of the client library serve to look at the result or to
 * make an ordinary edit first. Some tests change permission rows directly in the store to reach a
 * state that the sample does not have.
 */
#include "tests/archive/archive_test.h"

#include "archive/protocol/address.h"
#include "archive/protocol/channel.h"

namespace vellum::test {

using namespace sample;

namespace {

// Calls go straight onto the wire, since the archive must not rely on the client library's manners.
class Rights : public ArchiveTest
{
protected:
    // Credentials travel with each call, so one channel can speak for several accounts in turn.
    // The accounts used here share one test password.
    template <typename Call>
    typename Call::Answer SendAs(const char* account, const Call& call)
    {
        return m_channel.Send({Project, account, TestArchive::Password}, call);
    }

    template <typename Call>
    testing::AssertionResult Refuses(ArchiveError code, const char* account, const Call& call)
    {
        return Raises(code, [&] { SendAs(account, call); });
    }

    // Built from m_archive, which belongs to the base class and so exists before this member. The
    // server's name must be known by the end of the base constructor; SetUp would be too late.
    protocol::Channel m_channel{protocol::ArchiveUrl(m_archive.ServerName())};
};

using enum ArchiveError;
using protocol::DeleteItem;
using protocol::ReadData;
using protocol::SaveAttribute;
using protocol::SaveItem;
using protocol::WriteValue;

// Appears only in calls that must be refused for want of the right to manage.
const std::vector<protocol::PermissionRecord> AllToOperator{{{"operator"}, AllRights}};

} // namespace

TEST_F(Rights, EachAccountReportsWhatItHolds)
{
    // Rights are bits added up: 9 is 1 + 8, to see and to modify, while 31 has all five bits. The
    // columns are the item Favorites, the favourite Shift Overview and an attribute of the plant.
    const std::tuple<const char*, int, int, int> cases[] = {
        {"operator", 1, 1, 3}, {"engineer", 9, 31, 7}, {"QRXSysAdmin", 31, 31, 31}};
    for (const auto& [account, favourites, overview, pressure] : cases) {
        const auto connection = m_archive.Connect(account);
        EXPECT_EQ(ItemAt(*connection, "Favorites")->AccessRights(), favourites) << account;
        EXPECT_EQ(ItemAt(*connection, "Favorites/Shift Overview")->AccessRights(), overview) << account;
        EXPECT_EQ(AttributeAt(*connection, "Plant/Boiler House/Steam Pressure")->AccessRights(), pressure) << account;
    }
}

TEST_F(Rights, EveryCallChecksTheLogin)
{
    const auto refusesAll = [&](const auto& call) {
        // Besides a wrong password and an unknown account, the list has names such as Everyone,
        // which can be given permissions but cannot log in.
        for (const auto& credentials : std::vector<protocol::Credentials>{{Project, "engineer", "wrong"},
                                                                          {Project, "nobody", TestArchive::Password},
                                                                          {Project, "Everyone", TestArchive::Password},
                                                                          {Project, "Engineers", ""}})
            EXPECT_TRUE(Raises(LoginRefused, [&] { m_channel.Send(credentials, call); })) << call.Path;
    };
    // Sends ten kinds of call with four sets of credentials, 40 refusals in all. The calls are
    // default-made and mostly meaningless, so LoginRefused also shows that the login is checked
    // before the content. A new kind of call has to be added to this list to be covered.
    std::apply([&](const auto&... calls) { (refusesAll(calls), ...); },
               std::tuple<protocol::LogIn, protocol::ReadUser, protocol::ChangePassword, protocol::ReadCatalogue,
                          protocol::ReadLevels, ReadData, SaveItem, SaveAttribute, DeleteItem, WriteValue>());
}

TEST_F(Rights, WithoutViewNothingShows)
{
    const auto connection = m_archive.Connect("operator");
    EXPECT_THAT(SiblingNames(connection->Items().Item(Plant)->FirstChild()),
                testing::Not(testing::Contains("Laboratory")));
    EXPECT_EQ(connection->Items().Item(Laboratory), nullptr);
    // What an account cannot see is answered with NotFound, not AccessDenied, so the answer does
    // not give away that it exists.
    EXPECT_TRUE(Refuses(NotFound, "operator", ReadData{true, {{ProductPurity}}}));
    EXPECT_TRUE(Refuses(NotFound, "operator", DeleteItem{ScratchPad}));

    // Removes the permissions straight from the store, which hides SteamFlowTrend from the
    // engineer for the rest of the test.
    m_archive.Execute("DELETE FROM attribute_permissions WHERE attribute_id = 102");
    EXPECT_EQ(Attribute(BoilerHouse, SteamFlowTrend), nullptr);
    // Without this refusal, an account could put a hidden attribute into a favourite it may edit,
    // by its number alone.
    EXPECT_TRUE(
        Refuses(NotFound, "engineer", SaveItem{.itemId = ScratchPad, .attributes = {{{SteamFlowTrend, "Stolen"}}}}));

    // A favourite that has it already tells nothing about it, and does not lose it.
    const auto hidden = Attribute(BoilerTrends, SteamFlowTrend);
    EXPECT_EQ(hidden->AccessRights() & RightRead, 0);
    EXPECT_EQ(hidden->Properties().Count(), 0);
    // Removing another attribute makes Save send the list again with the hidden one in it. It must
    // be accepted because the favourite had it before, unlike the newly added one above.
    Item(BoilerTrends)->Attributes().Remove(DrumLevelTrend);
    ASSERT_TRUE(Item(BoilerTrends)->Save());
    EXPECT_THAT(AttributeNames(Item(BoilerTrends)), ElementsAre("Steam Pressure Trend", "Steam Flow Trend"));
}

TEST_F(Rights, DataNeedsReadAndWrite)
{
    // A read of several attributes is refused as a whole, not answered in part.
    EXPECT_TRUE(Refuses(AccessDenied, "engineer", ReadData{true, {{SteamFlowTrend}, {GasCostTrend}}}));
    EXPECT_TRUE(Refuses(AccessDenied, "operator", WriteValue{PressureSetpoint, 1.0}));
    EXPECT_TRUE(Refuses(AccessDenied, "engineer", WriteValue{AmbientTemperature, 1.0}));
    // The engineer may write this attribute, so these two fail on the value: text and a null
    // number do not fit it. The trend below cannot be written even by the administrator, which
    // makes it a bad request and not a missing right.
    EXPECT_TRUE(Refuses(BadRequest, "engineer", WriteValue{PressureSetpoint, "text"}));
    EXPECT_TRUE(Refuses(BadRequest, "engineer", WriteValue{PressureSetpoint, NullNumber}));
    EXPECT_TRUE(Refuses(BadRequest, "QRXSysAdmin", WriteValue{SteamFlowTrend, 1.0}));
    EXPECT_TRUE(Refuses(NotFound, "QRXSysAdmin", WriteValue{9999, 1.0}));
    // Also shows that none of the refused writes of 1.0 got through.
    EXPECT_EQ(SendAs("operator", ReadData{true, {{PressureSetpoint}}}).front().Value(0, 1), Variant(42.0));
}

TEST_F(Rights, ChangesNeedModify)
{
    const protocol::AttributeDraft renamed{SteamPressure, "Renamed"};
    EXPECT_TRUE(Refuses(AccessDenied, "operator", SaveItem{.parentId = Favorites, .name = "Mine"}));
    // A save that changes nothing is refused as well, so the right is checked before the content
    // is compared.
    EXPECT_TRUE(Refuses(AccessDenied, "operator", SaveItem{.itemId = ShiftOverview}));
    EXPECT_TRUE(Refuses(AccessDenied, "operator", SaveItem{.itemId = ShiftOverview, .name = "Mine"}));
    EXPECT_TRUE(Refuses(AccessDenied, "operator", SaveAttribute{ShiftOverview, SteamPressure, renamed}));
    EXPECT_TRUE(Refuses(AccessDenied, "engineer", SaveAttribute{BoilerHouse, SteamPressure, renamed}));
    // The draft carries the number of SteamPressure while the call names CurrentProduct. The
    // mismatch makes it a bad request, although the engineer may rename that attribute.
    EXPECT_TRUE(Refuses(BadRequest, "engineer", SaveAttribute{Production, CurrentProduct, renamed}));
    EXPECT_FALSE(SendAs("engineer", SaveAttribute{ShiftOverview, SteamPressure, renamed}).nameTaken);
    EXPECT_EQ(Attribute(ShiftOverview, SteamPressure)->Name(), "Renamed");
    // A favourite has its own copy of the attribute, so the rename above must not reach the
    // original in the plant.
    EXPECT_EQ(Attribute(BoilerHouse, SteamPressure)->Name(), "Steam Pressure");
}

TEST_F(Rights, PermissionsMovesAndDeletionNeedManage)
{
    // Item 31 is Boiler Trends. With 9 the engineer may still see and modify it but no longer
    // manage it, so the refusals below come from the missing 16.
    m_archive.Execute("UPDATE item_permissions SET rights = 9 WHERE item_id = 31 AND account_id = 3");
    EXPECT_TRUE(Refuses(AccessDenied, "engineer", SaveItem{.itemId = BoilerTrends, .permissions = AllToOperator}));
    EXPECT_TRUE(Refuses(AccessDenied, "engineer", SaveItem{.itemId = BoilerTrends, .parentId = Favorites}));
    EXPECT_TRUE(Refuses(AccessDenied, "engineer", SaveAttribute{BoilerHouse, SteamPressure, {}, AllToOperator}));
    EXPECT_TRUE(Refuses(AccessDenied, "engineer", SaveAttribute{ShiftOverview, SteamPressure, {}, AllToOperator}));
    EXPECT_TRUE(Refuses(AccessDenied, "engineer", DeleteItem{BoilerTrends}));
    // The group is refused because of one item under it that may not be managed. The count after
    // it shows that nothing was deleted on the way: all four children remain.
    EXPECT_TRUE(Refuses(AccessDenied, "engineer", DeleteItem{Engineering}));
    EXPECT_EQ(SiblingNames(Item(Engineering)->FirstChild()).size(), 4U);

    const auto product = Attribute(Production, CurrentProduct);
    product->Permissions().Add("operator", RightWrite);
    ASSERT_TRUE(product->Save());
    EXPECT_FALSE(product->Edited());
    // The new right holds from the operator's next call, without any step on the operator's side.
    EXPECT_TRUE(SendAs("operator", WriteValue{CurrentProduct, "Alkyd 55"}));
}

TEST_F(Rights, ReadOnlyItemsResistEvenTheAdministrator)
{
    // The administrator holds 31, so these refusals do not come from missing rights but from the
    // items themselves, and no permission can lift them.
    EXPECT_TRUE(Refuses(AccessDenied, "QRXSysAdmin", DeleteItem{Reactor}));
    EXPECT_TRUE(Refuses(AccessDenied, "QRXSysAdmin", DeleteItem{Favorites}));
    EXPECT_TRUE(Refuses(AccessDenied, "QRXSysAdmin", SaveItem{.itemId = Reactor, .name = "Mine"}));
    // A read-only item also takes no new children.
    EXPECT_TRUE(Refuses(AccessDenied, "QRXSysAdmin", SaveItem{.parentId = Reactor, .name = "Mine"}));
}

} // namespace vellum::test
