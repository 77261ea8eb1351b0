/*
 * Checks the frame around the tree view: border and header layout, stored properties, change
 * reports and the button that asks to hide the control. Each test gets a fresh tree of 200 by 100
 * pixels, already shown and active, and sends mouse events through Click. The expected rectangles
 * and click points are exact pixels for that size, so another size in the fixture moves them.
 */
#include "client/foundation/caption_button.h"
#include "client/tree/tree.h"
#include "platform/ui/tree_view.h"
#include "tests/support/common/testing.h"
#include "tests/support/widgets/user.h"

#include <QSignalSpy>
#include <QTest>

namespace vellum::test {
namespace {

using namespace client;

class TreeFrameTest : public ::testing::Test
{
protected:
    TreeFrameTest()
    {
        tree.resize(200, 100);
        ShowAndActivate(tree);
    }

    void Click(Qt::MouseButton button, QPoint position)
    {
        // childAt gives null where no child lies, and then the tree itself takes the click.
        // Otherwise the point has to be mapped, since mouseClick expects the child's own
        // coordinates.
        auto* child = tree.childAt(position);
        QTest::mouseClick(child ? child : &tree, button, {}, child ? child->mapFrom(&tree, position) : position);
    }

    Tree tree;
};

// A sunk border switches the header off, and showing the header puts the border back to etched.
// With the header, the view starts at y 24 and stops 2 pixels above the bottom: 100 - 24 - 2 = 74.
TEST_F(TreeFrameTest, HeaderAndBordersExcludeEachOther)
{
    EXPECT_EQ(tree.View().geometry(), QRect(2, 24, 196, 74));

    tree.SetBorderStyle(TreeBorderSunkHeavy);
    EXPECT_FALSE(tree.HeaderVisible());
    EXPECT_EQ(tree.View().geometry(), QRect(2, 2, 196, 96));
    tree.SetBorderStyle(TreeBorderSunkLight);
    EXPECT_EQ(tree.View().geometry(), QRect(2, 1, 198, 98));

    tree.SetHeaderVisible(true);
    EXPECT_EQ(tree.BorderStyle(), TreeBorderEtched);
    // 20 pixels leave no room under a view top of 24, so the view keeps its last rectangle.
    tree.resize(200, 20);
    EXPECT_EQ(tree.View().geometry(), QRect(2, 24, 196, 74));
}

TEST_F(TreeFrameTest, StoresEveryPropertyAndTakesStoredOnesAsTheyAre)
{
    PropertyBag bag;
    tree.WriteProperties(bag);
    EXPECT_EQ(bag.Count(), 9);
    // The fallbacks differ from the expected values, so these lines fail if a key is not in the
    // bag.
    EXPECT_EQ(bag.ReadText("HeaderTitle", "absent"), "");
    EXPECT_FALSE(bag.ReadBoolean("HasHideButton", true));

    // An empty bag brings in the defaults for loading, "Folders" and true, which differ from the
    // values of a new tree.
    tree.ReadProperties({});
    EXPECT_EQ(tree.HeaderTitle(), "Folders");
    EXPECT_TRUE(tree.HideButton());

    const std::tuple<const char*, std::function<Variant(const Tree&)>, Variant> cases[] = {
        {"RootNodeText", &Tree::RootTitle, "Plant"}, {"HeaderTitle", &Tree::HeaderTitle, "Tags"},
        {"HasHideButton", &Tree::HideButton, false}, {"HeaderVisible", &Tree::HeaderVisible, false},
        {"OnlyGroups", &Tree::ShowGroupsOnly, true}, {"ReadOnlyGray", &Tree::ShowReadOnlyGray, true},
        {"AllowDrag", &Tree::AllowDrag, false},      {"RightMenuEnable", &Tree::NodeRightClickMenu, false},
    };
    for (const auto& [key, property, value] : cases) {
        PropertyBag stored;
        PropertyBag written;
        stored.WriteProperty(key, value);
        tree.ReadProperties(stored);
        tree.WriteProperties(written);
        EXPECT_EQ(property(tree), value) << key;
        EXPECT_EQ(written.ReadProperty(key), value) << key;
        // Reading a stored root title changes the property but not the text of the root node, even
        // in the "Plant" row.
        EXPECT_EQ(tree.View().Find("ROOT")->Text(), "Vellum Server");
    }

    // The bag still says that the header is visible. Reading applies both values as stored,
    // without the exclusion that the setters enforce.
    bag.WriteProperty("BorderStyle", "2");
    tree.ReadProperties(bag);
    EXPECT_TRUE(tree.HeaderVisible());
    EXPECT_EQ(tree.View().y(), 1);
}

TEST_F(TreeFrameTest, ReportsChangedTitlesToItsContainer)
{
    QStringList changed;
    QObject::connect(&tree, &Tree::PropertyChanged, [&](const QString& key) { changed << key; });
    tree.SetHeaderTitle("Tags");
    tree.SetHeaderTitle("Tags");
    tree.SetHideButton(true);
    tree.SetHeaderVisible(false);
    // A title set while the header is hidden is not reported, and neither are a repeated title and
    // the change of HeaderVisible.
    tree.SetHeaderTitle("Unseen");
    tree.SetRootTitle("Plant");
    EXPECT_EQ(changed, (QStringList{"HeaderTitle", "HasHideButton", "RootNodeText"}));
}

TEST_F(TreeFrameTest, HideButtonAndItsMenuAskToHideTheControl)
{
    const QSignalSpy hidden(&tree, &Tree::HideControl);
    // The two points are one pixel apart on either side of the button's left edge.
    const QPoint corner(178, 3);
    const QPoint beside(177, 3);

    Click(Qt::LeftButton, beside);
    Click(Qt::LeftButton, corner);
    EXPECT_EQ(hidden.count(), 1);
    ChooseFromMenu([&] { Click(Qt::RightButton, corner); }, "Close");
    EXPECT_EQ(hidden.count(), 2);

    tree.SetHideButton(true);
    Click(Qt::LeftButton, corner);
    EXPECT_EQ(MenuEntries([&] { Click(Qt::RightButton, beside); }), QStringList());
    ChooseFromMenu([&] { Click(Qt::RightButton, corner); }, "Close");
    EXPECT_EQ(hidden.count(), 3);

    tree.SetHideButton(false);
    tree.resize(36, 100);
    EXPECT_FALSE(tree.findChild<CaptionButton*>()->isVisible());
}

} // namespace
} // namespace vellum::test
