/*
 * Plays a user's mouse and keyboard on a small tree and checks the order of the signals it sends.
 * The fixture builds the nodes, shows the tree and turns each signal into a word in a shared log.
 * A test acts, takes the log as one line of text and compares it, which also empties it for the
 * next step. Handlers that a test connects itself run after those of the fixture, and some change
 * the tree in the middle of a signal.
 */
#include "platform/ui/tree_view.h"
#include "tests/support/common/testing.h"
#include "tests/support/widgets/user.h"

#include <QLineEdit>
#include <QTest>

namespace vellum::test {
namespace {

class Tree : public testing::Test
{
protected:
    Tree()
    {
        auto* root = tree.Add(nullptr, "root", "Site");
        auto* plant = tree.Add(root, "plant", "Plant");
        tree.Add(plant, "level", "Level");
        tree.Add(root, "yard", "Yard");
        // Only the root is opened, so "level" exists but stays hidden under the closed "plant".
        // The signals are connected afterwards, which keeps this setup out of the log.
        root->SetExpanded(true);
        ShowAndActivate(tree);

        QObject::connect(&tree, &TreeView::MouseDown, [this] { events << "down"; });
        QObject::connect(&tree, &TreeView::MouseUp, [this] { events << "up"; });
        QObject::connect(&tree, &TreeView::DblClick, [this] { events << "double"; });
        QObject::connect(&tree, &TreeView::LostFocus, [this] { events << "lost focus"; });
        QObject::connect(&tree, &TreeView::NodeClick, [this](auto* node) { events << "click " + node->Key(); });
        QObject::connect(&tree, &TreeView::Expand, [this](auto* node) { events << "expand " + node->Key(); });
        QObject::connect(&tree, &TreeView::KeyUp, [this](int key) { events << QKeySequence(key).toString(); });
    }

    QString TakeEvents() { return std::exchange(events, {}).join(", "); }

    QStringList events;
    TreeView tree;
};

TEST_F(Tree, KeysAreUniqueAndGoWithTheirBranch)
{
    // A key must be unique in the whole tree, not just among siblings; a duplicate adds nothing
    // and returns null.
    EXPECT_EQ(tree.Add(nullptr, "level", "Another"), nullptr);
    QStringList keys;
    for (const auto* node : tree.Nodes())
        keys << node->Key();
    // Nodes() goes depth first and includes the nodes of closed branches.
    EXPECT_EQ(keys.join(' '), "root plant level yard");

    // The selected node lies inside the branch about to be removed, so its selection has to go
    // with it.
    tree.SelectNode(tree.Find("level"));
    tree.Remove("plant");
    EXPECT_EQ(tree.Find("level"), nullptr);
    EXPECT_EQ(tree.NodeCount(), 2);
    // A removed node's key is free again, even under another parent.
    EXPECT_NE(tree.Add(tree.Find("yard"), "level", "Level"), nullptr);

    tree.Clear();
    EXPECT_EQ(tree.NodeCount(), 0);
    EXPECT_EQ(tree.SelectedNode(), nullptr);
}

TEST_F(Tree, ReportsWhatTheUserDoesInOrder)
{
    ClickNode(tree, "yard", Qt::RightButton);
    EXPECT_EQ(TakeEvents(), "down, click yard, up");
    QTest::keyClick(&tree, Qt::Key_Up);
    // Up from "yard" lands on "plant", since "level" is hidden. Selecting by key counts as a
    // click, and the key itself is reported on release.
    EXPECT_EQ(TakeEvents(), "click plant, Up");
    DoubleClickNode(tree, "plant");
    // The second press reports "double" instead of another "down", and both releases are reported.
    EXPECT_EQ(TakeEvents(), "down, click plant, up, double, expand plant, up");

    // Selecting from code sends no signal: the log below holds only the click on the empty area.
    tree.SelectNode(tree.Find("yard"));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.viewport()->rect().bottomRight());
    EXPECT_EQ(TakeEvents(), "down, up");
}

TEST_F(Tree, ARightClickOnAnExpanderSelectsTheNodeAndLeavesItClosed)
{
    const auto label = tree.TextRect(*tree.Find("plant"));
    // Eight pixels to the left of the label is the expander.
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, {label.left() - 8, label.center().y()});
    EXPECT_EQ(TakeEvents(), "down, click plant, up");
}

TEST_F(Tree, IgnoresAKeyThatWentDownElsewhere)
{
    // A release without its press can come from a dialog that the key has just closed. The Enter
    // key is then reported under the same name as Return.
    QTest::keyRelease(&tree, Qt::Key_Return);
    EXPECT_EQ(TakeEvents(), "");
    QTest::keyClick(&tree, Qt::Key_Enter);
    EXPECT_EQ(TakeEvents(), "Return");
}

TEST_F(Tree, LoadsABranchFromInsideItsExpandEvent)
{
    QObject::connect(&tree, &TreeView::Expand, [this](TreeNode* node) {
        // The handler fills the very node that is opening and removes the child it had, so the
        // tree cannot rely on the children it knew before the signal.
        for (int child = 0; child < 10'000; ++child)
            tree.Add(node, QString::number(child), "Tag");
        tree.Remove("level");
    });
    const auto label = tree.TextRect(*tree.Find("plant"));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, {label.left() - 8, label.center().y()});
    // A left press on the expander opens the branch without selecting it, hence no "click plant".
    EXPECT_EQ(TakeEvents(), "down, expand plant, up");

    ClickNode(tree, "9999");
    EXPECT_EQ(tree.SelectedNode(), tree.Find("9999"));
}

TEST_F(Tree, KeepsANewLabelOnlyWhenItIsAccepted)
{
    // Setting cancel keeps the editor from opening, here for a node without a parent.
    QObject::connect(&tree, &TreeView::BeforeLabelEdit,
                     [this](bool& cancel) { cancel = !tree.SelectedNode()->Parent(); });
    QObject::connect(&tree, &TreeView::AfterLabelEdit, [this](bool& cancel, const QString& text) {
        events << "edited " + text;
        cancel = text == "Taken";
    });
    tree.SelectNode(tree.Find("root"));
    tree.StartLabelEdit();
    EXPECT_FALSE(tree.IsEditing());

    // The rows share one tree, so the accepted "Dock" has to come last. Escape and an empty text
    // end the edit without asking the handler.
    const struct
    {
        const char* typed;
        Qt::Key end;
        const char* events;
        const char* label;
    } cases[] = {{"Taken", Qt::Key_Return, "edited Taken, Return", "Yard"},
                 {"Dock", Qt::Key_Escape, "Esc", "Yard"},
                 {"", Qt::Key_Return, "Return", "Yard"},
                 {"Dock", Qt::Key_Return, "edited Dock, Return", "Dock"}};
    tree.SelectNode(tree.Find("yard"));
    for (const auto& edit : cases) {
        tree.StartLabelEdit();
        TypeLabel(tree, edit.typed, edit.end);
        EXPECT_EQ(TakeEvents(), edit.events);
        EXPECT_EQ(tree.Find("yard")->Text(), edit.label);
        EXPECT_FALSE(tree.IsEditing());
    }
}

TEST_F(Tree, SurvivesBeingEmptiedByItsEditHandler)
{
    // The edited node is already gone when this handler returns.
    QObject::connect(&tree, &TreeView::AfterLabelEdit, [this] { tree.Clear(); });
    tree.SelectNode(tree.Find("yard"));
    tree.StartLabelEdit();
    TypeLabel(tree, "Dock");
    EXPECT_EQ(tree.NodeCount(), 0);
    EXPECT_FALSE(tree.IsEditing());
}

TEST_F(Tree, DragsOnlyWhenAllowedAndLeavesTheSelection)
{
    int drags = 0;
    QObject::connect(&tree, &TreeView::StartDrag, [&drags] { ++drags; });
    const auto from = tree.TextRect(*tree.Find("plant")).center();
    const auto to = tree.TextRect(*tree.Find("yard")).center();
    DragMouse(*tree.viewport(), from, to);
    EXPECT_EQ(drags, 0);

    tree.SetDragAllowed(true);
    // One pixel is too short a way to count as a drag, even when dragging is allowed.
    DragMouse(*tree.viewport(), from, from + QPoint(1, 0));
    EXPECT_EQ(drags, 0);
    DragMouse(*tree.viewport(), from, to);
    EXPECT_EQ(drags, 1);
    // The press selected "plant", and passing over "yard" does not change that.
    EXPECT_EQ(tree.SelectedNode()->Key(), "plant");
}

} // namespace
} // namespace vellum::test
