/*
 * Fills the archive with known items, puts a tree on screen and turns its signals into strings
 * that tests compare. The constructor adds the rows before any connection exists; LogIn then
 * supplies the connection that the tree, Item and Attribute work with. Tests act through Open,
 * Press and RightClick, and read the outcome from the view or from TakeEvents.
 */
#include "tests/client/tree/tree_fixture.h"

#include "client/foundation/balloon_tip.h"
#include "client/foundation/node_keys.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QTest>

namespace vellum::test {

using client::GetKeyID;
using client::Tree;

namespace {

// The permission rows are selected from the items and attributes, so those have to be inserted
// first. The engineer gets 31 on item 3 and on 9010 to 9013, except that iif gives 9 for 9011. For
// Works and Pumps the script adds only the 1 of Everyone.
constexpr auto Additions = R"(
    INSERT INTO items (id, parent_id, name, is_group, read_only, icon_id) VALUES
        (9000, NULL, 'Works', 1, 1, NULL), (9001, 9000, 'Pumps', 1, 1, 1), (9010, 3, 'Shift', 1, 0, 1),
        (9011, 9010, 'Team', 1, 0, 1), (9012, 9010, 'Days', 0, 0, 2), (9013, 9010, 'Nights', 0, 0, 2);
    UPDATE items SET description = 'First' || char(13, 10) || 'Second' WHERE id = 9012;
    INSERT INTO item_properties VALUES (9012, 'Owner', 'Shift A');
    INSERT INTO attributes (id, item_id, name, description, format) VALUES
        (9101, 9001, 'Flow', 'Feed flow', 4), (9102, 9001, 'In|Out', '', 1), (9103, 9001, 'Batches', '', 3),
        (9104, 9001, 'Profile', '', 2), (9105, 9001, 'Raw', '', 0);
    INSERT INTO attribute_properties VALUES (9101, 'Units', 'l/s');

    INSERT INTO item_permissions SELECT items.id, accounts.id, 1 FROM items, accounts
        WHERE items.id >= 9000 AND accounts.name = 'Everyone';
    INSERT OR REPLACE INTO item_permissions SELECT items.id, accounts.id, iif(items.id = 9011, 9, 31)
        FROM items, accounts WHERE (items.id = 3 OR items.id >= 9010) AND accounts.name = 'engineer';
    INSERT INTO attribute_permissions SELECT attributes.id, accounts.id, 3 FROM attributes, accounts
        WHERE attributes.id >= 9000 AND accounts.name = 'Everyone';
    INSERT INTO attribute_permissions SELECT 9101, id, 31 FROM accounts WHERE name = 'engineer';
)";

} // namespace

TreeFixture::TreeFixture()
{
    archive.Execute(Additions);

    // Generic in both the signal and its argument, so one lambda serves attributes and items. The
    // name is captured by value because the connections outlive the constructor.
    const auto record = [this](auto event, const QString& name) {
        QObject::connect(&tree, event, [this, name](const auto& element) { m_events << name + ' ' + element->Name(); });
    };
    record(&Tree::AttributeClick, "AttributeClick");
    record(&Tree::AttributeDblClick, "AttributeDblClick");
    record(&Tree::AttributeOpen, "AttributeOpen");
    record(&Tree::ItemClick, "ItemClick");
    record(&Tree::ItemOpen, "ItemOpen");
    // This signal also carries a flag, which record could not take; closing a group is logged
    // under a name of its own.
    QObject::connect(&tree, &Tree::ItemExpand, [this](const QRXItemPtr& item, bool expanded) {
        m_events << (expanded ? "ItemExpand " : "ItemCollapse ") + item->Name();
    });
    QObject::connect(&tree, &Tree::NodeClick, [this] { m_events << "NodeClick"; });

    tree.resize(300, 560);
    ShowAndActivate(tree);
}

void TreeFixture::LogIn(const QString& account, const QStringList& groups)
{
    connection = archive.Connect(account);
    tree.Clear();
    tree.SetQRXClientConnection(connection);
    // Groups have to be listed parents first, since Open needs the node in the tree. The events
    // this causes are then dropped, so a test sees only its own.
    for (const auto& key : groups)
        Open(key);
    TakeEvents();
}

void TreeFixture::LogInAndOpenAll(const QString& account)
{
    LogIn(account, {Works, Pumps, Favorites, Shift});
}

void TreeFixture::Open(const QString& key)
{
    ClickNode(view, key);
    // Closed first, so that the Right key finds a closed node to open even if the group was open
    // before.
    view.Find(key)->SetExpanded(false);
    Press(Qt::Key_Right);
}

QRXItemPtr TreeFixture::Item(const QString& key) const
{
    return connection->Items().Item(GetKeyID(key));
}

QRXAttributePtr TreeFixture::Attribute(const QString& key) const
{
    return Item(Pumps)->Attributes().Item(GetKeyID(key));
}

QRXItemPtr TreeFixture::Stored(const QString& key)
{
    // A connection of its own, made anew for each call, so the answer does not come from the
    // objects that the tree's connection holds. The member keeps it alive while the test uses the
    // item, until the next call replaces it.
    m_onlooker = archive.Connect("QRXSysAdmin");
    return m_onlooker->Items().Item(GetKeyID(key));
}

QStringList TreeFixture::Children(const QString& key) const
{
    QStringList texts;
    const auto* node = view.Find(key);
    // An unknown key gives an empty list, just as a node without children does.
    for (int index = 0; node && index < node->ChildCount(); ++index)
        texts << node->Child(index)->Text();
    return texts;
}

QString TreeFixture::Text(const QString& key) const
{
    const auto* node = view.Find(key);
    return node ? node->Text() : "(no node)";
}

QString TreeFixture::Selected() const
{
    return view.SelectedNode() ? view.SelectedNode()->Text() : QString();
}

QString TreeFixture::Balloon() const
{
    const auto* balloon = tree.findChild<client::BalloonTip*>();
    return balloon ? balloon->Text() : QString();
}

bool TreeFixture::IsResponsive() const
{
    // The view is asked as well, because painting held back on it alone does not show on the tree
    // that contains it.
    return !QGuiApplication::overrideCursor() && tree.updatesEnabled() && view.updatesEnabled();
}

void TreeFixture::Press(Qt::Key key)
{
    QTest::keyClick(&view, key);
}

std::function<void()> TreeFixture::RightClick(const QString& key)
{
    // Nothing is clicked until the returned function is called, which has to happen while the
    // fixture still exists.
    return [this, key] { ClickNode(view, key, Qt::RightButton); };
}

bool IsButtonEnabled(const QWidget& window, const QString& caption)
{
    for (const auto* button : window.findChildren<QAbstractButton*>()) {
        if (button->text().remove('&') == caption)
            return button->isEnabled();
    }
    // Returning false alone would let a check for a disabled button pass on a misspelt caption, so
    // a missing button is also a failure.
    ADD_FAILURE() << "There is no button " << caption;
    return false;
}

} // namespace vellum::test
