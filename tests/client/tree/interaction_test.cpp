/*
 * Drives the tree with mouse and keyboard, then compares the events it raises, the names it shows
 * and the names the archive holds. TakeEvents empties the record as it returns it, so a test calls
 * it after a preparing click to leave just the events of the step under test. Rename and
 * DraggedText wrap the two longer gestures. Some tests stop the archive or delete an item halfway
 * through a gesture to see that the tree keeps its state.
 */
#include "tests/client/tree/tree_fixture.h"

#include <QLineEdit>
#include <QTest>

namespace vellum::test {
namespace {

class TreeInteraction : public TreeFixture
{
protected:
    // Selects the node, edits its label with F2 and ends the edit with the given key, Return by
    // default or Escape to abandon it. It returns once the editor has closed, whether or not the
    // new name was accepted.
    void Rename(const QString& key, const QString& name, Qt::Key end = Qt::Key_Return)
    {
        ClickNode(view, key);
        Press(Qt::Key_F2);
        // Drops the events of the click, so that a caller sees just what the edit itself raised.
        TakeEvents();
        TypeLabel(view, name, end);
        EXPECT_TRUE(WaitUntil([this] { return !view.IsEditing(); }));
    }

    // Returns the text a drag of the node would carry. It is empty both when no drag starts and
    // when the drag is given no text. afterPress runs on NodeClick, before the drag begins, which
    // lets a test change the data in between.
    QString DraggedText(
        const QString& key, const std::function<void()>& afterPress = [] {})
    {
        QString dragged;
        // Declared after the string, so it is destroyed first. That cuts both connections before
        // the captured string goes, and a second call does not run the handlers of the first.
        const QObject listener;
        QObject::connect(&view, &TreeView::StartDrag, &listener, [&](QString& text) { dragged = text; });
        QObject::connect(&view, &TreeView::NodeClick, &listener, afterPress);
        view.EnsureVisible(*view.Find(key));
        const QPoint from = view.TextRect(*view.Find(key)).center();
        DragMouse(*view.viewport(), from, from + QPoint(40, 0));
        return dragged;
    }
};

TEST_F(TreeInteraction, ClicksAndDoubleClicksRaiseTheirEvents)
{
    LogIn("operator", {Works, Favorites, Shift});
    // The order matters: Pumps is not opened by the login, so its own double click has to expand
    // it before Flow can be clicked.
    const std::pair<QString, QStringList> cases[] = {
        {Pumps, {"ItemClick Pumps", "NodeClick", "ItemExpand Pumps"}},
        {Flow, {"AttributeClick Flow", "NodeClick", "AttributeDblClick Flow", "AttributeOpen Flow"}},
        {Days, {"ItemClick Days", "NodeClick", "ItemOpen Days"}},
        {Team, {"ItemClick Team", "NodeClick", "ItemExpand Team"}},
        {Root, {"NodeClick"}},
    };
    for (const auto& [key, events] : cases) {
        DoubleClickNode(view, key);
        EXPECT_EQ(TakeEvents(), events) << key;
    }
}

TEST_F(TreeInteraction, EnterOpensAttributesAndFavouritesThatCanBeModified)
{
    // Return is stricter than a double click: the operator opens Days with a double click in the
    // test above, but not with Return.
    const std::tuple<const char*, QString, QStringList> cases[] = {
        {"engineer", Days, {"ItemOpen Days"}},
        {"engineer", Shift, {}},
        {"operator", Days, {}},
        {"operator", Flow, {"AttributeOpen Flow"}},
    };
    for (const auto& [account, key, events] : cases) {
        LogInAndOpenAll(account);
        ClickNode(view, key);
        TakeEvents();
        Press(Qt::Key_Return);
        EXPECT_EQ(TakeEvents(), events) << account << ' ' << key;
    }
}

TEST_F(TreeInteraction, RenamesInPlaceWithoutOpening)
{
    LogInAndOpenAll();
    Rename(Days, "Mornings");
    EXPECT_EQ(Text(Days), "Mornings");
    EXPECT_EQ(Stored(Days)->Name(), "Mornings");
    // The Return that ends the edit must not also open the item. The next Return does, and reports
    // the new name.
    EXPECT_EQ(TakeEvents(), QStringList());
    Press(Qt::Key_Return);
    EXPECT_EQ(TakeEvents(), QStringList{"ItemOpen Mornings"});

    // Twelve times 18 characters plus "end" makes 219, with Cyrillic, Chinese and an ampersand, to
    // show that a long name reaches the archive whole.
    const QString name = QString("Ночная смена 夜勤 & ").repeated(12) + "end";
    ClickNode(view, Nights);
    Press(Qt::Key_F2);
    ASSERT_TRUE(view.IsEditing());
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(view.currentIndex()));
    editor->setText(name);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return Text(Nights) == name; }));
    EXPECT_EQ(Stored(Nights)->Name(), name);
}

// Tries a sibling's name, an empty name, Escape and a stopped archive in turn. Each leaves "Days"
// in place without a prompt, and once the archive runs again a rename goes through.
TEST_F(TreeInteraction, KeepsTheOldNameWhenARenameFails)
{
    LogInAndOpenAll();
    Rename(Days, "Nights");
    Rename(Days, "");
    Rename(Days, "Abandoned", Qt::Key_Escape);
    archive.Stop();
    Rename(Days, "Lost");
    EXPECT_EQ(Text(Days), "Days");
    EXPECT_EQ(Item(Days)->Name(), "Days");
    EXPECT_EQ(RootImage(), "ROOT_WARN");
    EXPECT_EQ(prompts.Texts(), QStringList());
    EXPECT_TRUE(IsResponsive());

    archive.Start();
    Rename(Days, "Found");
    EXPECT_EQ(Stored(Days)->Name(), "Found");
}

TEST_F(TreeInteraction, StartsNoEditWithoutTheRightToRename)
{
    archive.Execute("UPDATE items SET read_only = 0 WHERE id = 3");
    const std::pair<const char*, QStringList> cases[] = {{"engineer", {Root, Pumps, Flow, Favorites}},
                                                         {"operator", {Days}}};
    for (const auto& [account, keys] : cases) {
        LogInAndOpenAll(account);
        for (const auto& key : keys) {
            ClickNode(view, key);
            Press(Qt::Key_F2);
            EXPECT_FALSE(view.IsEditing()) << account << ' ' << key;
        }
    }
}

TEST_F(TreeInteraction, DragsAttributesAndFavouritesOnly)
{
    LogInAndOpenAll();
    // The text is name, attribute and item, separated by bars. The attribute shown as "In|Out"
    // becomes "In Out", as a bar in the name would add a field. A favourite leaves the last field
    // empty, and groups, items and the root give no text.
    const std::pair<QString, const char*> cases[] = {
        {Flow, "Flow|ATTR9101|ITEM9001"},
        {InOut, "In Out|ATTR9102|ITEM9001"},
        {Days, "Days|ITEM9012|"},
        {Shift, ""},
        {Pumps, ""},
        {Root, ""},
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ(DraggedText(key), text) << key;

    tree.SetAllowDrag(false);
    EXPECT_EQ(DraggedText(Flow), "");
}

TEST_F(TreeInteraction, SurvivesAnItemThatIsDeletedInTheMiddleOfAnAction)
{
    LogInAndOpenAll();
    // 9012 is Days. It goes after the press has selected it and before the mouse has moved far
    // enough to drag.
    EXPECT_EQ(DraggedText(Days, [this] { connection->Items().Delete(9012); }), "");

    ClickNode(view, Nights);
    Press(Qt::Key_F2);
    view.findChild<QLineEdit*>()->setText("Typed");
    connection->Items().Delete(9013);
    // Lets queued events run, so that an editor whose node is gone has closed before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.IsEditing());
    // Were the edit still alive, this Return could write "Typed" to a neighbour, so the names of
    // Shift and Team are checked afterwards.
    Press(Qt::Key_Return);
    EXPECT_EQ(Children(Shift), QStringList{"Team"});
    EXPECT_EQ(Text(Shift), "Shift");
    EXPECT_EQ(Stored(Team)->Name(), "Team");
}

} // namespace
} // namespace vellum::test
