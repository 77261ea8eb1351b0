/*
 * Checks how the tree fills itself from a connection and keeps up with it afterwards. A level that
 * has not been loaded shows a single status node, whose key is the parent's key plus "_STS", and
 * opening the parent replaces it with the children or with an error text. The root's picture and
 * balloon carry the state of the connection. The loading tests open, refresh and lose the archive,
 * while the event tests save, delete or emit signals on the connection and look at the nodes.
 */
#include "tests/client/tree/tree_fixture.h"

namespace vellum::test {
namespace {

using TreeLoading = TreeFixture;

TEST_F(TreeLoading, ShowsOnlyTheRootWithoutAConnection)
{
    EXPECT_EQ(view.NodeCount(), 1);
    EXPECT_EQ(Text(Root), "Vellum Server");
    EXPECT_EQ(RootImage(), "ROOT_BAD");
    EXPECT_FALSE(tree.SelectedItem());
    EXPECT_FALSE(tree.SelectedAttribute());
    EXPECT_FALSE(tree.RefreshData());

    tree.SetRootTitle("Plant");
    EXPECT_EQ(Text(Root), "Plant");
}

TEST_F(TreeLoading, FollowsTheStateOfTheConnection)
{
    connection = std::make_shared<QRXConnection>();
    connection->SetUseHTTP(true);
    tree.SetQRXClientConnection(connection);
    // The tree has a connection here, but it is not connected yet. Refreshing therefore fails and
    // says so in the balloon, unlike the case with no connection at all.
    EXPECT_FALSE(tree.RefreshData());
    EXPECT_EQ(Balloon(), "Cannot connect to server.");

    QStringList whileConnecting;
    // Qt runs slots in the order they were connected. This one is added after the tree was given
    // the connection, so it sees the children as the tree has set them for the Connecting state.
    QObject::connect(connection.get(), &QRXConnection::StateChanged, [&](ConnectionState state) {
        if (state == ConnectionState::Connecting)
            whileConnecting = Children(Root);
    });
    connection->Connect(TestArchive::ConnectionString(), archive.ServerName());
    // Checked without waiting, as Connect has finished by the time it returns. The same holds for
    // the loaded children below.
    EXPECT_EQ(whileConnecting, QStringList{"Connecting ..."});
    EXPECT_EQ(Text(Root), "Vellum Server (" + archive.ServerName() + ")");
    EXPECT_EQ(RootImage(), "ROOT_OK");
    EXPECT_EQ(Balloon(), "");
    EXPECT_TRUE(view.Find(Root)->Expanded());
    EXPECT_TRUE(Children(Root).contains("Works"));
    EXPECT_FALSE(Children(Root).contains("Connecting ..."));
    EXPECT_TRUE(view.Images().Contains("N1"));

    tree.SetRootTitle("Plant");
    EXPECT_EQ(Text(Root), "Plant (" + archive.ServerName() + ")");

    connection->Disconnect();
    EXPECT_EQ(view.NodeCount(), 1);
    EXPECT_EQ(RootImage(), "ROOT_BAD");
    EXPECT_EQ(view.Images().Count(), 8 + 12);

    // After letting go of the connection the tree must ignore it: connecting again still leaves
    // just the root.
    tree.SetQRXClientConnection(nullptr);
    connection->Connect(TestArchive::ConnectionString(), archive.ServerName());
    EXPECT_EQ(view.NodeCount(), 1);
}

TEST_F(TreeLoading, LoadsALevelOnceWhenItIsOpened)
{
    LogIn("operator", {Works});
    EXPECT_EQ(Children(Works), QStringList{"Pumps"});
    // Works was opened and shows its child, but Pumps was not, so it still holds its placeholder.
    EXPECT_EQ(Children(Pumps), QStringList{"Loading ..."});

    Open(Pumps);
    EXPECT_EQ(Children(Pumps), (QStringList{"Batches", "Flow", "In|Out", "Profile", "Raw"}));
    EXPECT_EQ(TakeEvents(), (QStringList{"ItemClick Pumps", "NodeClick", "ItemExpand Pumps"}));
    // The item was clicked and no attribute, yet the selected attribute is Raw.
    EXPECT_EQ(tree.SelectedAttribute(), Attribute(Raw));

    // With the archive stopped, a second request would turn the root's picture to ROOT_WARN. It
    // stays ROOT_OK, so closing and reopening Pumps uses the children already loaded, while
    // ItemExpand is still raised.
    archive.Stop();
    Press(Qt::Key_Left);
    Press(Qt::Key_Right);
    EXPECT_EQ(TakeEvents(), QStringList{"ItemExpand Pumps"});
    EXPECT_EQ(RootImage(), "ROOT_OK");

    ClickNode(view, Root);
    Press(Qt::Key_Left);
    // The Left key does not collapse the root.
    EXPECT_TRUE(view.Find(Root)->Expanded());
}

TEST_F(TreeLoading, GivesEachNodeItsPicture)
{
    LogInAndOpenAll();
    const std::tuple<QString, const char*, const char*> cases[] = {
        {Works, "NDEFAULT", "SDEFAULT"},
        {Pumps, "N1", "S1"},
        {Days, "N2", "N2"},
        {Flow, "NTREND", "NTREND"},
        {Profile, "", ""},
        {Raw, "NDEFAULT", "NDEFAULT"},
        {Team + "_STS", "NODE_LOAD", "NODE_LOAD"},
    };
    for (const auto& [key, image, selectedImage] : cases) {
        EXPECT_EQ(view.Find(key)->Image(), image) << key;
        EXPECT_EQ(view.Find(key)->SelectedImage(), selectedImage) << key;
        // Profile has no picture, and its empty name must not turn up as an entry in the image
        // list.
        EXPECT_EQ(view.Images().Contains(image), key != Profile) << key;
    }
}

TEST_F(TreeLoading, CanGreyWhatCannotBeChangedAndShowGroupsOnly)
{
    tree.SetShowReadOnlyGray(true);
    LogInAndOpenAll("engineer");
    EXPECT_TRUE(view.Find(Pumps)->IsGrey());
    EXPECT_TRUE(view.Find(Flow)->IsGrey());
    EXPECT_FALSE(view.Find(Days)->IsGrey());

    // Set before the next login, so that the nodes are loaded under it. Pumps then has no
    // children, as it holds just attributes, and Shift keeps its group Team but loses the two
    // favourites.
    tree.SetShowGroupsOnly(true);
    LogInAndOpenAll("operator");
    EXPECT_TRUE(view.Find(Shift)->IsGrey());
    EXPECT_EQ(Children(Pumps), QStringList());
    EXPECT_EQ(Children(Shift), QStringList{"Team"});
}

TEST_F(TreeLoading, ShowsALostArchiveAndLoadsOnceItIsBack)
{
    LogIn("engineer");
    archive.Stop();
    Open(Works);
    EXPECT_EQ(RootImage(), "ROOT_WARN");
    EXPECT_NE(Balloon(), "");
    // The failed level shows the error in place of its children, and ItemExpand is not raised for
    // it.
    EXPECT_EQ(Children(Works), QStringList{Balloon()});
    EXPECT_EQ(view.Find(Works + "_STS")->Image(), "NODE_WARN");
    EXPECT_TRUE(Text("ROOT_STS").startsWith(Balloon()));
    EXPECT_FALSE(TakeEvents().contains("ItemExpand Works"));
    EXPECT_TRUE(IsResponsive());

    EXPECT_FALSE(tree.RefreshData());
    // A refresh that was asked for reports its failure in a prompt. The failed opening before it
    // did not, which is why there is exactly one text.
    EXPECT_EQ(prompts.Texts(), QStringList{Balloon()});

    archive.Start();
    // A failed level does not count as loaded, so opening it again sends a new request and clears
    // the warning.
    Open(Works);
    EXPECT_EQ(Children(Works), QStringList{"Pumps"});
    EXPECT_EQ(RootImage(), "ROOT_OK");
    EXPECT_EQ(Balloon(), "");
}

TEST_F(TreeLoading, RefreshShowsOthersChangesAndKeepsThePlace)
{
    LogInAndOpenAll();
    // Changes the row behind the connection's back, so no signal tells the tree and the new name
    // can come from the refresh alone.
    archive.Execute("UPDATE items SET name = 'Evenings' WHERE id = 9013");
    // Puts a status node under the root, which the refresh has to take away again.
    tree.RootNode_SetError("Stale");
    ChooseFromMenu(RightClick(Days), "Refresh");
    EXPECT_EQ(Children(Shift), (QStringList{"Team", "Days", "Evenings"}));
    EXPECT_EQ(Selected(), "Days");
    EXPECT_EQ(tree.SelectedItem(), Item(Days));
    // Works was open before. The refresh reopens the way to the selected node, not the whole tree.
    EXPECT_FALSE(view.Find(Works)->Expanded());
    EXPECT_FALSE(view.Find("ROOT_STS"));
    EXPECT_EQ(Text(Root), "Vellum Server (" + archive.ServerName() + ")");
    EXPECT_TRUE(IsResponsive());

    ClickNode(view, Shift);
    EXPECT_TRUE(tree.RefreshData());
    EXPECT_TRUE(view.Find(Shift)->Expanded());

    ClickNode(view, Days);
    // Without its permission row Days is no longer visible to the account, so the refresh has
    // nothing to select again and SelectedItem is null.
    archive.Execute("DELETE FROM item_permissions WHERE item_id = 9012");
    EXPECT_TRUE(tree.RefreshData());
    EXPECT_FALSE(view.Find(Days));
    EXPECT_FALSE(tree.SelectedItem());
}

using TreeEvents = TreeFixture;

TEST_F(TreeEvents, FollowsWhatIsSavedAndDeletedThroughTheConnection)
{
    LogIn("engineer", {Favorites});
    // Team lies below Shift, which has not been opened. Saving something there must not make the
    // tree load Shift.
    connection->Items().Add("Hidden", Item(Team))->Save();
    EXPECT_EQ(Children(Shift), QStringList{"Loading ..."});

    // A new item directly in Shift does load that level, and the item becomes the selected node.
    connection->Items().Add("Mine", Item(Shift))->Save();
    EXPECT_EQ(Selected(), "Mine");
    EXPECT_EQ(Children(Shift), (QStringList{"Mine", "Team", "Days", "Nights"}));
    EXPECT_EQ(view.SelectedNode()->ChildCount(), 0);

    Item(Days)->SetName("Mornings");
    Item(Days)->Save();
    EXPECT_EQ(Text(Days), "Mornings");

    connection->Items().Delete(Item(Days)->ID());
    EXPECT_FALSE(view.Find(Days));
}

TEST_F(TreeEvents, TellsAnAttributeFromItsCopyInAFavourite)
{
    LogInAndOpenAll();
    const auto days = Item(Days);
    // The copy keeps the attribute's ID, as the last signal of this test shows by removing Flow
    // with it. Only the item ID tells the two apart, so signals naming Days must leave the node
    // under Pumps alone.
    const auto copy = days->Attributes().Add(Attribute(Flow), days, "My flow");
    days->Save();
    emit connection->AttributeUpdated(copy->ID(), days->ID());
    emit connection->AttributeDeleted(copy->ID(), days->ID());
    EXPECT_EQ(Text(Flow), "Flow");

    Attribute(Flow)->SetName("Feed");
    Attribute(Flow)->Save();
    EXPECT_EQ(Text(Flow), "Feed");
    emit connection->AttributeDeleted(copy->ID(), Item(Pumps)->ID());
    EXPECT_FALSE(view.Find(Flow));
}

TEST_F(TreeEvents, ShowsWarningsOnTheRootUntilTheNextRequest)
{
    LogIn("operator");
    // All rows run on the same tree, and each false row follows a true one. An error that is no
    // warning must therefore also clear the warning before it. For code 99 the source decides, and
    // its case matters.
    const std::tuple<int, const char*, bool> cases[] = {
        {1, "x", true},
        {0, "x", false},
        {11, "x", true},
        {12, "x", false},
        {99, "Microsoft ADO/RDS", true},
        {99, "microsoft ado/rds", false},
        {2, "x", true},
    };
    for (const auto& [code, source, isWarning] : cases) {
        emit connection->Error(ObjectErrorBase + code, "Trouble", source);
        EXPECT_EQ(RootImage(), isWarning ? "ROOT_WARN" : "ROOT_OK") << code << source;
        EXPECT_EQ(Balloon(), isWarning ? "Trouble" : "") << code << source;
        EXPECT_FALSE(view.Find("ROOT_STS"));
    }
    // The last row leaves a warning behind, which the start of the next request takes away.
    emit connection->DataRequestBegin();
    EXPECT_EQ(RootImage(), "ROOT_OK");
}

TEST_F(TreeEvents, ShowsAnErrorOfThePageUnderTheRoot)
{
    tree.RootNode_SetError("x");
    EXPECT_EQ(Children(Root), QStringList{"x"});
    // Replaces the first error instead of adding a node. The node puts the second text in
    // brackets, while the balloon gives it a line of its own.
    tree.RootNode_SetError("x", "y");
    EXPECT_EQ(Children(Root), QStringList{"x [y]"});
    EXPECT_EQ(Balloon(), "x\r\ny");
    EXPECT_EQ(RootImage(), "ROOT_BAD");
}

} // namespace
} // namespace vellum::test
