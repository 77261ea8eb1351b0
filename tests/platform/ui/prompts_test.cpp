/*
 * Checks message and input boxes, the busy pointer, the update lock and popup menus as a user
 * meets them. A box blocks until it is answered, so WithDialog runs the call and works in the
 * dialog meanwhile; MenuEntries and ChooseFromMenu do the same for a menu. The pointer and the
 * lock act through scopes, so their tests open nested blocks and look at the state after each one
 * ends.
 */
#include "platform/ui/busy_pointer.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/prompts.h"
#include "platform/ui/update_lock.h"
#include "tests/support/common/testing.h"
#include "tests/support/widgets/user.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace vellum::test {
namespace {

TEST(Prompts, AMessageBoxGivesTheButtonOrItsSafeAnswer)
{
    const struct
    {
        PromptButtons buttons;
        const char* click; // null for Escape
        PromptAnswer answer;
    } cases[] = {{PromptButtons::Ok, nullptr, PromptAnswer::Ok},
                 {PromptButtons::OkCancel, "OK", PromptAnswer::Ok},
                 {PromptButtons::OkCancel, nullptr, PromptAnswer::Cancel},
                 {PromptButtons::YesNo, nullptr, PromptAnswer::No},
                 {PromptButtons::YesNoCancel, "No", PromptAnswer::No},
                 {PromptButtons::YesNoCancel, nullptr, PromptAnswer::Cancel},
                 {PromptButtons::AbortRetryIgnore, "Ignore", PromptAnswer::Ignore},
                 {PromptButtons::AbortRetryIgnore, nullptr, PromptAnswer::Abort}};
    // Escape gives the answer that does least: Cancel where there is one, otherwise No or Abort,
    // and Ok where that is the only button.
    for (const auto& box : cases) {
        // Starts empty, so a box that never returned an answer cannot pass for one that did.
        std::optional<PromptAnswer> answer;
        WithDialog(
            [&] { answer = ShowMessageBox(nullptr, "<b>Tank</b>", "Vellum", PromptIcon::Question, box.buttons); },
            [&](QDialog& dialog) {
                // The text contains tags, which must appear as typed and not turn into bold print.
                EXPECT_EQ(static_cast<QMessageBox&>(dialog).textFormat(), Qt::PlainText);
                if (box.click)
                    ClickButton(dialog, box.click);
            });
        EXPECT_EQ(answer, box.answer);
    }
}

TEST(Prompts, AShortMessageLeavesRoomForItsTitle)
{
    const QString title = "Vellum - New Favorite Group";
    // The box would otherwise be only as wide as \"No.\"; the extra 120 pixels leave space beside
    // the title in the title bar.
    EXPECT_TRUE(WithDialog(
        [&] { ShowMessageBox(nullptr, "No.", title); },
        [&](QDialog& dialog) { EXPECT_GT(dialog.width(), dialog.fontMetrics().horizontalAdvance(title) + 120); }));
}

TEST(Prompts, AnInputBoxGivesNoTextWhenCancelled)
{
    QString answer;
    const auto ask = [&] { answer = ShowInputBox(nullptr, "Name:", "Vellum", "Group"); };
    WithDialog(ask, [](QDialog& dialog) {
        // Typing replaces the suggested \"Group\", which shows that the box opens with its text
        // selected.
        QTest::keyClicks(dialog.focusWidget(), "Boilers");
        ClickButton(dialog, "OK");
    });
    EXPECT_EQ(answer, "Boilers");
    WithDialog(ask, [](QDialog& dialog) { ClickButton(dialog, "Cancel"); });
    // Cancel gives an empty text, neither the suggestion nor the earlier answer.
    EXPECT_EQ(answer, "");
}

TEST(Prompts, ShowTheNormalPointerAndOutliveTheirOwner)
{
    auto owner = std::make_unique<QWidget>();
    ShowAndActivate(*owner);
    {
        const BusyPointer outer;
        {
            const BusyPointer inner;
            // Locks the owner, so the box has to be able to paint although its parent may not.
            const UpdateLock lock(*owner);
            EXPECT_TRUE(WithDialog([&] { ShowMessageBox(owner.get(), "Failed."); },
                                   [&](QDialog& dialog) {
                                       EXPECT_EQ(QApplication::overrideCursor(), nullptr);
                                       EXPECT_TRUE(dialog.updatesEnabled());
                                       // Destroys the owner while its box is open. The call must
                                       // still return, and the lock must end without touching the
                                       // widget that is gone.
                                       owner.reset();
                                   }));
        }
        // The inner scope is over but the outer one is not, so the wait pointer that the box put
        // aside has to be back.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(UpdateLock, HoldsUntilTheOutermostScopeEnds)
{
    QWidget window;
    QWidget child(&window);
    {
        const UpdateLock outer(window);
        {
            const UpdateLock again(window);
            const UpdateLock inner(child);
        }
        // The child's own lock has ended, as has the second one on the window, but the first still
        // holds the window and its children.
        EXPECT_FALSE(child.updatesEnabled());
    }
    EXPECT_TRUE(child.updatesEnabled());
}

TEST(PopupMenu, HasItsDefaultEntryAndRunsTheChosenOne)
{
    QWidget window;
    ShowAndActivate(window);
    QMenu menu;
    auto* open = menu.addAction("&Open");
    // Disabled, so that the list of entries shows how such an entry is marked.
    menu.addAction("&Delete")->setEnabled(false);
    menu.addSeparator();
    menu.addAction("P&roperties", [&] { ShowMessageBox(&window, "Properties"); });

    const auto popUp = [&] { ShowPopupMenu(menu, window, {5, 5}, open); };
    // The star marks the default entry, brackets a disabled one and the dash a separator; the
    // ampersands of the shortcuts are left out.
    EXPECT_EQ(MenuEntries(popUp), QStringList({"*Open", "(Delete)", "-", "Properties"}));
    // Choosing the entry opens a message box from its action, so a dialog appearing is the proof
    // that the action ran.
    EXPECT_TRUE(WithDialog([&] { ChooseFromMenu(popUp, "Properties"); }, [](QDialog&) {}));
    // The same menu shown without a default entry must lose the mark that the earlier call gave
    // it.
    EXPECT_EQ(MenuEntries([&] { ShowPopupMenu(menu, window, {5, 5}); }).value(0), "Open");
}

} // namespace
} // namespace vellum::test
