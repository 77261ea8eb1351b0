// A Tree on screen, and an archive to which a few items and attributes with known IDs and rights were added.
#pragma once

#include "client/tree/tree.h"
#include "platform/ui/tree_view.h"
#include "tests/support/archive/test_archive.h"
#include "tests/support/common/testing.h"
#include "tests/support/widgets/scripted_prompts.h"
#include "tests/support/widgets/user.h"

namespace vellum::test {

// Everyone sees all of these. The engineer has all rights on those below Favorites, except where a line says otherwise.
inline const QString Root = "ROOT";
inline const QString Works = "ITEM9000";   // read-only, at the top level
inline const QString Pumps = "ITEM9001";   // read-only, in Works
inline const QString Flow = "ATTR9101";    // in Pumps; the engineer has all rights
inline const QString InOut = "ATTR9102";   // in Pumps, named "In|Out"
inline const QString Batches = "ATTR9103"; // in Pumps
inline const QString Profile = "ATTR9104"; // in Pumps
inline const QString Raw = "ATTR9105";     // in Pumps
inline const QString Favorites = "ITEM3";  // read-only, at the top level
inline const QString Shift = "ITEM9010";   // a group in Favorites
inline const QString Team = "ITEM9011";    // an empty group in Shift; View and Modify only
inline const QString Days = "ITEM9012";    // a favourite in Shift
inline const QString Nights = "ITEM9013";  // a favourite in Shift

class TreeFixture : public ::testing::Test
{
protected:
    TreeFixture();

    // Gives the tree a new connection of that account, and then opens the groups given.
    void LogIn(const QString& account, const QStringList& groups = {});
    void LogInAndOpenAll(const QString& account = "engineer");
    void Open(const QString& key);

    QRXItemPtr Item(const QString& key) const;
    QRXAttributePtr Attribute(const QString& key) const;
    // As another user finds it in the archive.
    QRXItemPtr Stored(const QString& key);

    QStringList Children(const QString& key) const;
    QString Text(const QString& key) const;
    QString Selected() const;
    QString RootImage() const { return view.Find(Root)->Image(); }
    QString Balloon() const;
    bool IsResponsive() const; // no hourglass and no painting held back

    void Press(Qt::Key key);
    std::function<void()> RightClick(const QString& key);
    // The events raised since the last call, such as "ItemOpen Days".
    QStringList TakeEvents() { return std::exchange(m_events, {}); }

    TestArchive archive;
    ScriptedPrompts prompts;
    QRXConnectionPtr connection;
    client::Tree tree;
    TreeView& view = tree.View();

private:
    QStringList m_events;
    QRXConnectionPtr m_onlooker;
};

bool IsButtonEnabled(const QWidget& window, const QString& caption);

} // namespace vellum::test
