/*
 * Tests the properties dialogs of items and attributes and the account picker behind their
 * "Add..." button. WithProperties opens a dialog from the context menu and hands it to a function,
 * and WithPicker does the same for the picker on top of it. The free helpers find widgets by
 * object name, so those names are part of what the tests rely on. Most tests act on the widgets
 * first and then compare with what the archive holds, which separates a change in the dialog from
 * one that was saved.
 */
#include "client/tree/dialogs.h"
#include "platform/ui/keyed_list.h"
#include "tests/client/tree/tree_fixture.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTest>

namespace vellum::test {
namespace {

// The name must exist in the dialog, as the result of findChild is dereferenced without a check.
KeyedList& List(const QDialog& dialog, const char* name)
{
    return *dialog.findChild<KeyedList*>(name);
}

QString Field(const QDialog& dialog, const char* name)
{
    return dialog.findChild<QPlainTextEdit*>(name)->toPlainText();
}

void TypeDescription(const QDialog& dialog, const QString& text)
{
    auto* box = dialog.findChild<QPlainTextEdit*>("txtDescription");
    // Selecting first makes the typed text replace the old one. The keys go through the widget, so
    // a read-only box keeps its text.
    box->selectAll();
    QTest::keyClicks(box, text);
}

QStringList Tabs(const QDialog& dialog)
{
    QStringList captions;
    const auto* bar = dialog.findChild<QTabBar*>();
    for (int tab = 0; tab < bar->count(); ++tab)
        captions << bar->tabText(tab);
    return captions;
}

void ClickTab(const QDialog& dialog, const QString& caption)
{
    auto* bar = dialog.findChild<QTabBar*>();
    // The caption has to match exactly, since indexOf gives -1 for an unknown one and there is no
    // such tab to click.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Tabs(dialog).indexOf(caption)).center());
}

// The keys of the rows, with "+" before those that are checked.
QString Rights(const KeyedList& list)
{
    // A list with View checked and Modify unchecked gives "+View Modify", in the order of the
    // rows.
    QStringList keys;
    for (const auto* row : list.Rows())
        keys << (row->Checked() ? "+" : "") + row->Key();
    return keys.join(' ');
}

// Looks up the row's index at each call, because rows move when accounts are added or removed. The
// key must be in the list.
void ClickKey(KeyedList& list, const QString& key, Qt::KeyboardModifiers modifiers = {})
{
    ClickRow(list, list.Find(key)->Index(), Qt::LeftButton, modifiers);
}

// Maps account names to the rights as a number. The map is sorted by name, so comparisons do not
// depend on the order in which the archive returns the permissions.
QMap<QString, int> PermissionsOf(QRXElement& element)
{
    QMap<QString, int> rights;
    for (const auto& permission : element.Permissions())
        rights[permission->Account()->Name()] = permission->Rights();
    return rights;
}

class PropertiesDialog : public TreeFixture
{
protected:
    void WithProperties(const QString& key, const std::function<void(QDialog&)>& use)
    {
        // WithDialog returns false when no dialog turns up, so a menu entry that opens nothing
        // fails the test here instead of skipping the checks.
        EXPECT_TRUE(WithDialog([&] { ChooseFromMenu(RightClick(key), "Properties"); }, use));
    }

    // Static, so that the lambdas in the tests can call it without capturing the fixture.
    static void WithPicker(QDialog& dialog, const std::function<void(QDialog&)>& use)
    {
        EXPECT_TRUE(WithDialog([&] { ClickButton(dialog, "Add..."); }, use));
    }
};

TEST_F(PropertiesDialog, DescribesAnAttribute)
{
    LogInAndOpenAll("operator");
    WithProperties(Flow, [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Flow Properties");
        EXPECT_EQ(Tabs(dialog), (QStringList{"General", "Permissions", "Access Rights", "Parameters", "Properties"}));
        EXPECT_EQ(Field(dialog, "txtType"), "Attribute object");
        EXPECT_EQ(Field(dialog, "txtLocation"), "Works/Pumps");
        EXPECT_EQ(Field(dialog, "txtAttribType"), "Double numeric");
        EXPECT_EQ(Field(dialog, "txtDataFormat"), "Time-series data");
        EXPECT_EQ(ColumnTexts(List(dialog, "lvParameters"), 1),
                  (QStringList{"Date/Time", "Date/Time", "Time Duration"}));
        EXPECT_EQ(List(dialog, "lvParameters").Find("End")->Text(2), "=Now()");
        EXPECT_EQ(List(dialog, "lvProps").Find("Units")->Text(1), "l/s");

        ClickTab(dialog, "Access Rights");
        // The list of one's own rights is for display. Clicking the boxes of View and Write
        // changes neither the marks nor the OK button.
        ClickCheckBox(List(dialog, "lvAccess"), 0);
        ClickCheckBox(List(dialog, "lvAccess"), 2);
        EXPECT_EQ(Rights(List(dialog, "lvAccess")), "+View +Read Write Modify Manage");
        EXPECT_FALSE(IsButtonEnabled(dialog, "OK"));
    });
    WithProperties(Batches, [](QDialog& dialog) { EXPECT_EQ(Field(dialog, "txtAttribType"), "Not applicable"); });

    // Without an attribute the function returns false and shows no dialog, so the empty function
    // given to WithDialog is not called.
    EXPECT_FALSE(WithDialog([&] { EXPECT_FALSE(client::ShowAttributeProperties(connection, nullptr, true)); }, {}));
}

TEST_F(PropertiesDialog, DescribesAnItem)
{
    LogInAndOpenAll();
    WithProperties(Works, [](QDialog& dialog) {
        EXPECT_EQ(Tabs(dialog), (QStringList{"General", "Permissions", "Access Rights", "Properties"}));
        EXPECT_EQ(Field(dialog, "txtType"), "Item object");
        EXPECT_EQ(Field(dialog, "txtLocation"), "Root Item");
        EXPECT_TRUE(dialog.findChild<QCheckBox*>()->isChecked());
        // The dialog opens in the middle of the screen. The sum of the horizontal and vertical
        // offsets may reach 19 pixels.
        EXPECT_LT((dialog.geometry().center() - dialog.screen()->availableGeometry().center()).manhattanLength(), 20);
        // An item has three rights, without the Read and Write that an attribute has.
        EXPECT_EQ(Rights(List(dialog, "lvAccess")), "+View Modify Manage");
    });
}

TEST_F(PropertiesDialog, LetsOnlyThoseWithTheRightsEdit)
{
    // The two flags are the right to change the description and the right to change the
    // permissions. Team and Flow each have just one of them for the engineer, which shows that the
    // dialog checks them separately.
    const std::tuple<const char*, QString, bool, bool> cases[] = {
        {"engineer", Days, true, true},        {"engineer", Team, true, false},  {"engineer", Flow, false, true},
        {"engineer", Favorites, false, false}, {"operator", Days, false, false}, {"operator", Flow, false, false},
    };
    for (const auto& [account, key, description, permissions] : cases) {
        SCOPED_TRACE(account + key.toStdString());
        LogInAndOpenAll(account);
        // Copied under new names, as C++17 does not let a lambda capture structured bindings.
        WithProperties(key, [mayDescribe = description, mayManage = permissions](QDialog& dialog) {
            TypeDescription(dialog, "x");
            // OK becomes available through a change, so it stays disabled when the box did not
            // accept the typed letter.
            EXPECT_EQ(IsButtonEnabled(dialog, "OK"), mayDescribe);
            EXPECT_EQ(IsButtonEnabled(dialog, "Add..."), mayManage);
            EXPECT_EQ(IsButtonEnabled(dialog, "Remove"), mayManage);
            EXPECT_EQ(List(dialog, "lvUserPriv").isEnabled(), mayManage);
        });
    }
}

TEST_F(PropertiesDialog, SavesTheDescriptionOnlyOnOK)
{
    LogInAndOpenAll();
    // Leaves the dialog without pressing OK, so the typed text must not reach the item.
    WithProperties(Nights, [](QDialog& dialog) { TypeDescription(dialog, "Dropped"); });
    EXPECT_EQ(Item(Nights)->Description(), "");

    WithProperties(Nights, [](QDialog& dialog) {
        TypeDescription(dialog, "Kept");
        // Return in the box starts a new line and does not press OK, hence the line break in the
        // stored text.
        QTest::keyClick(dialog.findChild<QPlainTextEdit*>("txtDescription"), Qt::Key_Return);
        ClickButton(dialog, "OK");
    });
    EXPECT_EQ(Stored(Nights)->Description(), "Kept\n");
}

TEST_F(PropertiesDialog, SavesADescriptionWithoutTheRightToManage)
{
    // Looks up the operator's account by name and gives it rights on 9011, which is Team. The row
    // has to be there before the login. Saving a new description must then succeed without any
    // prompt.
    archive.Execute("INSERT INTO item_permissions SELECT 9011, id, 31 FROM accounts WHERE name = 'operator'");
    LogInAndOpenAll();
    WithProperties(Team, [](QDialog& dialog) {
        TypeDescription(dialog, "Shared");
        ClickButton(dialog, "OK");
    });
    EXPECT_EQ(prompts.Texts(), QStringList());
    EXPECT_EQ(Stored(Team)->Description(), "Shared");
}

TEST_F(PropertiesDialog, EditsAnAttributeOfAFavouriteWithoutSavingIt)
{
    LogInAndOpenAll();
    const auto days = Item(Days);
    const auto copy = days->Attributes().Add(Attribute(Flow), days);
    days->Save();

    bool result = false;
    const auto show = [&](bool performUpdate) {
        // Builds the function that opens the dialog. performUpdate is copied because it is a
        // parameter of the outer lambda and is gone by the time the inner one runs, while the
        // other names belong to the test.
        return [&, performUpdate] { result = client::ShowAttributeProperties(connection, copy, performUpdate); };
    };
    WithDialog(show(false), [](QDialog& dialog) {
        TypeDescription(dialog, "Mine");
        ClickButton(dialog, "OK");
    });
    EXPECT_TRUE(result);
    // OK without performUpdate returns true and changes the object in memory, but the archive
    // still has "Feed flow".
    EXPECT_EQ(Stored(Days)->Attributes().Item(copy->ID())->Description(), "Feed flow");

    WithDialog(show(false), [](QDialog& dialog) { ClickButton(dialog, "Cancel"); });
    EXPECT_FALSE(result);
    // Closing the window leaves the unsaved "Mine" in the object. Escape, in the next dialog with
    // performUpdate, brings back the stored text.
    WithDialog(show(true), [](QDialog& dialog) { dialog.close(); });
    EXPECT_EQ(copy->Description(), "Mine");

    WithDialog(show(true), [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(copy->Description(), "Feed flow");
}

TEST_F(PropertiesDialog, AddsChangesAndRemovesPermissions)
{
    LogInAndOpenAll();
    WithProperties(Days, [](QDialog& dialog) {
        ClickTab(dialog, "Permissions");
        auto& users = List(dialog, "lvUsers");
        auto& rights = List(dialog, "lvUserPriv");
        WithPicker(dialog, [](QDialog& picker) { QTest::keyClick(&picker, Qt::Key_Escape); });
        // A picker left with Escape adds nothing, so there is still nothing to save.
        EXPECT_FALSE(IsButtonEnabled(dialog, "OK"));

        ClickKey(users, "Everyone");
        ClickButton(dialog, "Remove");
        // Removing the selected account selects one that is left, and the list of rights follows
        // it.
        EXPECT_EQ(users.SelectedRow()->Key(), "engineer");
        EXPECT_EQ(Rights(rights), "+View +Modify +Manage");

        WithPicker(dialog, [](QDialog& picker) {
            auto& available = List(picker, "lvAvailable");
            // The picker leaves out accounts that already have a permission. Everyone was removed
            // just before and is therefore offered again.
            EXPECT_FALSE(available.Find("engineer"));
            DoubleClickRow(available, available.Find("operator")->Index());
            DoubleClickRow(available, available.Find("Everyone")->Index());
            QTest::keyClick(&available, Qt::Key_Return);
        });
        EXPECT_EQ(users.SelectedRow()->Key(), "operator");
        // A newly added account starts with View alone.
        EXPECT_EQ(Rights(rights), "+View Modify Manage");
        ClickCheckBox(rights, 1);
        ClickKey(users, "Everyone");
        ClickCheckBox(rights, 0);
        ClickButton(dialog, "OK");
    });

    const auto stored = Stored(Days);
    // View counts 1, Modify 8 and Manage 16. The engineer has 1 + 8 + 16 = 25 and the operator 1 +
    // 8 = 9. Everyone lost View and has 0, yet keeps its entry, which is not the same as being
    // removed.
    EXPECT_EQ(PermissionsOf(*stored), (QMap<QString, int>{{"engineer", 25}, {"operator", 9}, {"Everyone", 0}}));
    // The text box would give bare line feeds. The carriage return shows that a description nobody
    // edited is not written back from it.
    EXPECT_EQ(stored->Description(), "First\r\nSecond");
}

TEST_F(PropertiesDialog, SavesTheDataRightsOfAnAttribute)
{
    LogInAndOpenAll();
    WithProperties(Flow, [](QDialog& dialog) {
        ClickTab(dialog, "Permissions");
        ClickKey(List(dialog, "lvUsers"), "Everyone");
        // Row 2 is Write, which exists for attributes but not for items.
        ClickCheckBox(List(dialog, "lvUserPriv"), 2);
        ClickButton(dialog, "OK");
    });
    EXPECT_EQ(PermissionsOf(*Stored(Pumps)->Attributes().Item(9101)),
              (QMap<QString, int>{{"engineer", 31}, {"Everyone", 7}}));
}

TEST_F(PropertiesDialog, PickerMovesAccountsBetweenItsLists)
{
    LogInAndOpenAll();
    WithProperties(Days, [](QDialog& dialog) {
        ClickTab(dialog, "Permissions");
        WithPicker(dialog, [](QDialog& picker) {
            auto& available = List(picker, "lvAvailable");
            auto& chosen = List(picker, "lvSelected");
            EXPECT_TRUE(IsButtonEnabled(picker, "Add"));
            EXPECT_FALSE(IsButtonEnabled(picker, "Remove"));
            // With no account chosen yet, Return does not close the picker.
            QTest::keyClick(&available, Qt::Key_Return);
            EXPECT_TRUE(picker.isVisible());

            ClickKey(available, "operator");
            ClickKey(available, "QRXSysAdmin", Qt::ControlModifier);
            ClickButton(picker, "Add");
            EXPECT_EQ(chosen.SelectedRows().size(), 2U);
            // Adding leaves an account in the list of available ones, so it can be picked twice.
            // The second time must not give a second row.
            ClickKey(available, "operator");
            ClickButton(picker, "Add");
            EXPECT_EQ(chosen.RowCount(), 2);
            ClickButton(picker, "Remove");
            // Just the operator goes, as the repeated Add has left it as the selected row.
            EXPECT_EQ(ColumnTexts(chosen, 0), QStringList{"QRXSysAdmin"});

            ClickRow(chosen, 0);
            EXPECT_TRUE(IsButtonEnabled(picker, "Remove"));
            // Clicks the empty space under the last row, which clears the selection and so
            // disables Remove.
            QTest::mouseClick(chosen.viewport(), Qt::LeftButton, {}, {20, chosen.viewport()->height() - 4});
            EXPECT_FALSE(IsButtonEnabled(picker, "Remove"));
            DoubleClickRow(chosen, 0);
            EXPECT_EQ(chosen.RowCount(), 0);
            ClickButton(picker, "OK");
            EXPECT_FALSE(picker.isVisible());
        });
        // The picker was closed with OK but an empty list, which does not count as a change.
        EXPECT_FALSE(IsButtonEnabled(dialog, "OK"));
    });
}

TEST_F(PropertiesDialog, StaysOpenWhenTheArchiveIsLostAndSavesEverythingOnceItIsBack)
{
    LogInAndOpenAll();
    WithProperties(Days, [this](QDialog& dialog) {
        ClickTab(dialog, "Permissions");
        ClickKey(List(dialog, "lvUsers"), "Everyone");
        ClickButton(dialog, "Remove");

        archive.Stop();
        ClickButton(dialog, "OK");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(IsResponsive());
        // The prompt names the error shown in the balloon, then adds a detail in parentheses. The
        // two checks leave that detail open.
        EXPECT_TRUE(prompts.Last().text.startsWith("The following error occurred when trying to update the Item:\r\n"
                                                   + Balloon() + " ("));
        EXPECT_TRUE(prompts.Last().text.endsWith(")\r\n\r\nThe Item could not be saved!"));

        archive.Start();
        // The second OK repeats the save with nothing entered again, so the removal of Everyone
        // must have survived the failed attempt.
        ClickButton(dialog, "OK");
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(PermissionsOf(*Stored(Days)).keys(), QStringList{"engineer"});
}

TEST_F(PropertiesDialog, StaysOpenWhenTheArchiveDeclinesTheSave)
{
    LogInAndOpenAll();
    // Changes the name in memory without saving it. Nights is a sibling's name, so the archive
    // refuses the item when the dialog saves the description.
    Item(Days)->SetName("Nights");
    WithProperties(Days, [this](QDialog& dialog) {
        TypeDescription(dialog, "Clash");
        ClickButton(dialog, "OK");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(prompts.Last().text.endsWith("The Item could not be saved!"));
    });
    // Once the dialog is gone, the item holds no unsaved changes, neither the description nor the
    // name set before it opened.
    EXPECT_FALSE(Item(Days)->Edited());
}

} // namespace
} // namespace vellum::test
