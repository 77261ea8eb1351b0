/*
 * Works the Save As dialog through its tree, fields and buttons, and checks what it hands back.
 * Name, description and parent carry the proposal in and the result out, so a test that wants a
 * group proposed sets parent before it calls Show. Show runs the test's callback while the dialog
 * is up and returns whether the dialog was accepted. LogIn has to come first, because the dialog
 * and Item both use the fixture's connection.
 */
#include "client/tree/dialogs.h"
#include "tests/client/tree/tree_fixture.h"

#include <QLineEdit>
#include <QTest>

namespace vellum::test {
namespace {

class SaveAsDialog : public TreeFixture
{
protected:
    // The dialog's tree has Favorites and Works open, and nothing selected.
    bool Show(const std::function<void(QDialog&, TreeView&)>& use)
    {
        bool accepted = false;
        EXPECT_TRUE(WithDialog([&] { accepted = client::ShowSaveAsDialog(name, description, connection, parent); },
                               [&](QDialog& dialog) {
                                   auto& folders = *dialog.findChild<TreeView*>();
                                   // Parents come before their children, because Find gives null
                                   // for a node the tree does not hold and the result is
                                   // dereferenced at once.
                                   for (const auto& key : {Works, Pumps, Favorites, Shift})
                                       folders.Find(key)->SetExpanded(true);
                                   use(dialog, folders);
                                   dialog.close();
                               }));
        return accepted;
    }

    QString name = "New 1";
    QString description = "Описание";
    QRXItemPtr parent;
};

TEST_F(SaveAsDialog, AcceptsOnlyGroupsThatTakeFavourites)
{
    LogIn("engineer");
    parent = Item(Pumps);
    EXPECT_FALSE(Show([](QDialog& dialog, TreeView& folders) {
        EXPECT_FALSE(IsButtonEnabled(dialog, "OK"));
        // Escape does not close this dialog. In CreatesAGroupToSaveIn, where Shift is selected,
        // the same key starts a new group; here that button is disabled.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());

        // The first four keys alternate between enabled and disabled, so a button that kept its
        // last state would fail. Days is a favourite and Flow an attribute; Pumps is a group, but
        // a read-only one.
        const std::pair<QString, bool> cases[] = {{Favorites, true}, {Root, false}, {Shift, true},
                                                  {Days, false},     {Flow, false}, {Pumps, false}};
        for (const auto& [key, enabled] : cases) {
            ClickNode(folders, key);
            EXPECT_EQ(IsButtonEnabled(dialog, "OK"), enabled) << key;
            EXPECT_EQ(IsButtonEnabled(dialog, "New Group..."), enabled) << key;
        }
        ClickNode(folders, Shift);
        QTest::keyClicks(dialog.findChild<QLineEdit*>("txtName"), "Dropped");
        ClickButton(dialog, "Cancel");
    }));
    EXPECT_EQ(name, "New 1");
    EXPECT_EQ(parent, Item(Pumps));
}

TEST_F(SaveAsDialog, ReturnsTheProposedGroupWhileNoneIsSelected)
{
    LogIn("engineer");
    parent = Item(Team);
    EXPECT_TRUE(Show([](QDialog& dialog, TreeView&) {
        EXPECT_FALSE(IsButtonEnabled(dialog, "New Group..."));
        // The result is "Levels" and not "New 1Levels", so the dialog has to open with the name
        // field focused and its text selected.
        QTest::keyClicks(dialog.focusWidget(), "Levels");
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    }));
    EXPECT_EQ(name, "Levels");
    EXPECT_EQ(description, "Описание");
    EXPECT_EQ(parent, Item(Team));
}

TEST_F(SaveAsDialog, ReturnsTheSelectedGroupAndNotTheNodeLoadedLast)
{
    // Gives Team a child, so that opening Team loads Nights after Team was selected.
    archive.Execute("UPDATE items SET parent_id = 9011 WHERE id = 9013");
    LogIn("engineer");
    EXPECT_TRUE(Show([](QDialog& dialog, TreeView& folders) {
        DoubleClickNode(folders, Team);
        EXPECT_TRUE(folders.Find(Nights));
        ClickButton(dialog, "OK");
    }));
    EXPECT_EQ(parent, Item(Team));
}

TEST_F(SaveAsDialog, CreatesAGroupToSaveIn)
{
    LogIn("engineer");
    EXPECT_TRUE(Show([this](QDialog& dialog, TreeView& folders) {
        ClickNode(folders, Shift);
        // Shift already has a group named Team, so this attempt fails.
        prompts.Type("Team");
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(prompts.Last().text,
                  "An error occured while attempting to create the new group.\r\nThe operation failed. (");

        prompts.Type("Weekend");
        ClickButton(dialog, "New Group...");
        ClickButton(dialog, "OK");
    }));
    EXPECT_EQ(parent->Name(), "Weekend");
    EXPECT_EQ(parent->Parent(), Item(Shift));
}

TEST_F(SaveAsDialog, SaysWhyAnAccountWithoutRightsGetsNoGroup)
{
    LogIn("operator");
    Show([this](QDialog& dialog, TreeView& folders) {
        ClickNode(folders, Shift);
        prompts.Type("Mine");
        ClickButton(dialog, "New Group...");
        EXPECT_TRUE(prompts.Last().text.contains(QRegularExpression(R"(The operation failed\. \(\w)")));
        EXPECT_EQ(folders.Find(Shift)->ChildCount(), 3);
    });
}

TEST_F(SaveAsDialog, FollowsASelectionThatMovesWithoutAClick)
{
    // Raises the engineer's rights on Team from 9 to 31 for the deletion below. The selection then
    // moves to Days, which is no group, and OK has to follow without a click.
    archive.Execute("UPDATE item_permissions SET rights = 31 WHERE item_id = 9011");
    LogIn("engineer");
    Show([this](QDialog& dialog, TreeView& folders) {
        ClickNode(folders, Team);
        prompts.Answer(PromptAnswer::Ok);
        QTest::keyClick(&folders, Qt::Key_Delete);
        EXPECT_EQ(folders.SelectedNode()->Key(), Days);
        EXPECT_TRUE(WaitUntil([&] { return !IsButtonEnabled(dialog, "OK"); }));
    });
}

} // namespace
} // namespace vellum::test
