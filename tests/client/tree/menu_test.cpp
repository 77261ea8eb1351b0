/*
 * Works through the context menu and the Delete key: which entries a node offers, and what
 * opening, renaming, creating and deleting do. A menu choice may open a prompt before it returns,
 * so the answer is queued with Type, Answer or WhileNextIsOpen before the step that raises it. The
 * results are read from the tree, from the archive and from the texts of the prompts. The last
 * tests lose the archive, an item or the tree itself in the middle of an action.
 */
#include "tests/client/tree/tree_fixture.h"

#include <QTest>

namespace vellum::test {
namespace {

class TreeMenu : public TreeFixture
{
protected:
    void CreateGroup(const QString& parent, const QString& name)
    {
        // Has to come first, because ChooseFromMenu runs the whole action, including the prompt
        // for the name.
        prompts.Type(name);
        ChooseFromMenu(RightClick(parent), "New Group");
    }

    void PressDelete(const QString& key)
    {
        ClickNode(view, key);
        Press(Qt::Key_Delete);
    }
};

TEST_F(TreeMenu, OffersWhatTheNodeAllows)
{
    // Joins the entries to one line. Parentheses mark an entry that is disabled, as Refresh is
    // without a connection, the star marks one entry in each menu, and a hyphen stands between
    // groups of entries.
    const auto entries = [](const std::function<void()>& open) { return MenuEntries(open).join(' '); };
    EXPECT_EQ(entries(RightClick(Root)), "(Open) (Rename) (Delete) - *(Refresh) - (Properties)");

    LogInAndOpenAll("engineer");
    const std::pair<QString, const char*> cases[] = {
        {Root, "(Open) (Rename) (Delete) - *Refresh - (Properties)"},
        {Pumps, "(Open) (Rename) (Delete) - Refresh - *Properties"},
        {Flow, "*Open (Rename) (Delete) - Refresh - Properties"},
        {Favorites, "New Group - (Open) (Rename) (Delete) - Refresh - *Properties"},
        {Shift, "New Group - (Open) Rename Delete - Refresh - *Properties"},
        {Team, "New Group - (Open) Rename (Delete) - Refresh - *Properties"},
        {Days, "*Open Rename Delete - Refresh - Properties"},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(entries(RightClick(key)), expected) << key;

    LogIn("operator", {Favorites, Shift});
    ClickNode(view, Days);
    EXPECT_EQ(entries([this] { Press(Qt::Key_Menu); }), "*Open Rename (Delete) - Refresh - Properties");
    EXPECT_EQ(entries([this] {
                  // Clicks the empty space below the nodes. That gives the menu of the root,
                  // although Days is selected.
                  QTest::mouseClick(view.viewport(), Qt::RightButton, {}, {50, view.height() - 30});
              }),
              cases[0].second);

    // Switches the menu off for the keyboard as well as for the mouse.
    tree.SetNodeRightClickMenu(false);
    EXPECT_EQ(entries(RightClick(Days)), "");
    EXPECT_EQ(entries([this] { Press(Qt::Key_Menu); }), "");
}

TEST_F(TreeMenu, OpensAFavouriteAndAnAttribute)
{
    LogInAndOpenAll("operator");
    ChooseFromMenu(RightClick(Days), "Open");
    // The click that opens the menu may raise events of its own, so just the last one is compared.
    EXPECT_EQ(TakeEvents().constLast(), "ItemOpen Days");
    ChooseFromMenu(RightClick(Flow), "Open");
    EXPECT_EQ(TakeEvents().constLast(), "AttributeOpen Flow");
}

TEST_F(TreeMenu, RenameStartsAnEdit)
{
    LogInAndOpenAll();
    // The editor itself cannot be asked: off screen the closing menu takes the keyboard along, which ends the edit.
    QString edited;
    // The slot sees the cancel flag as earlier slots have left it. An edit that was refused
    // therefore gives an empty text and fails the check.
    QObject::connect(&view, &TreeView::BeforeLabelEdit, [&](bool& cancel) { edited = cancel ? "" : Selected(); });
    ChooseFromMenu(RightClick(Days), "Rename");
    EXPECT_EQ(edited, "Days");
}

TEST_F(TreeMenu, CreatesAGroupThatItsMakerOwns)
{
    LogInAndOpenAll();
    // An empty name creates nothing, so Shift keeps its three children.
    CreateGroup(Shift, "");
    EXPECT_EQ(prompts.Last().title, "Vellum - New Favorite Group");
    EXPECT_EQ(prompts.Last().defaultText, "New Favorite Group");
    EXPECT_EQ(Children(Shift).size(), 3);

    CreateGroup(Team, "Équipe 二");
    EXPECT_EQ(Children(Team), QStringList{"Équipe 二"});
    EXPECT_EQ(Selected(), "Équipe 二");
    // Reads the new group by the key of the selected node, which ties the selection to what was
    // stored.
    const auto group = Stored(view.SelectedNode()->Key());
    EXPECT_TRUE(group->IsGroup());
    EXPECT_EQ(tree.HighlightedItem()->AccessRights(), AllRights);
    EXPECT_TRUE(IsResponsive());
}

// The sentence ends in a space because a reason may follow. A name already taken gives the bare
// sentence, while the refusal for the operator adds a reason. Last is the error here, as it comes
// after the prompt for the name.
TEST_F(TreeMenu, SaysWhyAGroupWasNotCreated)
{
    const QString failed = "An error occured while attempting to create the new group.\r\nThe operation failed. ";
    LogInAndOpenAll("engineer");
    CreateGroup(Shift, "Team");
    EXPECT_EQ(prompts.Last().text, failed);

    LogInAndOpenAll("operator");
    CreateGroup(Shift, "Mine");
    EXPECT_TRUE(prompts.Last().text.startsWith(failed));
    EXPECT_NE(prompts.Last().text, failed);
    EXPECT_EQ(Children(Shift).size(), 3);
}

TEST_F(TreeMenu, DeletesAfterAskingAndSelectsANeighbour)
{
    // 9011 is Team, which otherwise may not be deleted. The new rights have to be stored before
    // the login loads it.
    archive.Execute("UPDATE item_permissions SET rights = 31 WHERE item_id = 9011");
    LogInAndOpenAll();
    prompts.Answer(PromptAnswer::Cancel);
    ChooseFromMenu(RightClick(Days), "Delete");
    EXPECT_EQ(prompts.Last().text, "Do you want to permanently delete 'Days'?");
    EXPECT_TRUE(Stored(Days));

    // Shift holds Team, Days and Nights. Deleting Days selects the sibling before it, Team. Team
    // has none before it, so the next one, Nights, is selected, and after the last child the
    // parent Shift.
    const std::pair<QString, const char*> cases[] = {{Days, "Team"}, {Team, "Nights"}, {Nights, "Shift"}};
    for (const auto& [key, neighbour] : cases) {
        prompts.Answer(PromptAnswer::Ok);
        PressDelete(key);
        EXPECT_FALSE(view.Find(key)) << key;
        EXPECT_FALSE(Stored(key)) << key;
        EXPECT_EQ(Selected(), neighbour);
    }
}

TEST_F(TreeMenu, DeleteKeyObeysTheRulesOfTheMenu)
{
    LogInAndOpenAll();
    for (const auto& key : {Pumps, Favorites, Team}) {
        PressDelete(key);
        EXPECT_EQ(prompts.Last().text,
                  "The item '" + Text(key) + "' is read-only!\r\nYou are not permitted to delete it.");
    }
    // Clears the three read-only notices, so that the empty list below speaks for Flow and Root
    // alone: the key does nothing on an attribute or the root, not even with a message.
    prompts.Forget();
    PressDelete(Flow);
    PressDelete(Root);
    EXPECT_EQ(prompts.Texts(), QStringList());
}

TEST_F(TreeMenu, DeletesNothingUntilALostArchiveIsBack)
{
    LogInAndOpenAll();
    archive.Stop();
    // The question is still asked and confirmed. The deletion itself then fails, and the node must
    // stay for another try.
    prompts.Answer(PromptAnswer::Ok);
    PressDelete(Days);
    EXPECT_TRUE(view.Find(Days));
    EXPECT_EQ(RootImage(), "ROOT_WARN");
    EXPECT_TRUE(IsResponsive());

    archive.Start();
    prompts.Answer(PromptAnswer::Ok);
    PressDelete(Days);
    EXPECT_FALSE(Stored(Days));
}

TEST_F(TreeMenu, CopesWithWhatGoesWhileItAsks)
{
    LogInAndOpenAll();
    // The item disappears while the question about it is open, and the answer is still Ok. The
    // action must cope with an item that no longer exists.
    prompts.WhileNextIsOpen([this] { connection->Items().Delete(9012); });
    prompts.Answer(PromptAnswer::Ok);
    PressDelete(Days);
    EXPECT_EQ(Children(Shift), (QStringList{"Team", "Nights"}));

    // Lives on the heap, so that the handler can destroy the tree while its own prompt is open.
    auto doomed = std::make_unique<client::Tree>();
    doomed->resize(tree.size());
    doomed->SetQRXClientConnection(connection);
    ShowAndActivate(*doomed);
    prompts.WhileNextIsOpen([&] { doomed.reset(); });
    prompts.Type("Orphan");
    ChooseFromMenu([&] { ClickNode(doomed->View(), Favorites, Qt::RightButton); }, "New Group");
    // Looks at the fixture's tree, which shares the connection and would show the group if it had
    // been created.
    EXPECT_FALSE(Children(Favorites).contains("Orphan"));
}

} // namespace
} // namespace vellum::test
