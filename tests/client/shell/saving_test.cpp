// Saving and closing favourites.
#include "platform/ui/tree_view.h"
#include "tests/client/shell/shell_fixture.h"

#include <QLineEdit>

using namespace vellum;
using namespace vellum::client;
using namespace vellum::sample;
using namespace vellum::test;

namespace {

// Adds to DisplayTest what saving needs. SetPeriod edits the open copy, while StoredPeriod and
// Stored read the archive through a connection of their own, so a test can tell an edit that is
// merely on screen from one that was stored.
class SavingTest : public DisplayTest
{
protected:
    // Runs start, which has to bring up the save dialog, and fills that in while it is open. ITEM3
    // is the folder later read as "Favorites", so the name "Mine" ends up at Favorites/Mine.
    // Whether the save worked is not checked here; callers look at the prompts, the tabs or the
    // archive.
    static void SaveAs(const std::function<void()>& start, const QString& name)
    {
        EXPECT_TRUE(WithDialog(start, [&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("txtName")->setText(name);
            ClickNode(*dialog.findChild<TreeView*>(), "ITEM3");
            ClickButton(dialog, "OK");
        }));
    }

    // Hides the base Close, hence the qualified call below. The answer has to be queued first,
    // because the question comes up while the close is still being handled.
    void Close(PromptAnswer answer)
    {
        m_prompts.Answer(answer);
        DisplayTest::Close();
    }

    void SetPeriod(int attributeId, const char* period)
    {
        BagOf(attributeId)->DisplayParameters()->Item("Period")->SetValue(period);
    }

    // Reads through a new connection, since m_connection may hold values that were never saved.
    QString StoredPeriod(const QString& name)
    {
        const auto connection = m_archive.Connect();
        return AttributeAt(*connection, BoilerTrendsPath + "/" + name)->Parameters().Item("Period")->Value().ToText();
    }
};

TEST_F(SavingTest, ANewFavouriteStaysNewUntilItHasAFreeName)
{
    m_display.AddAttributeByID(SteamFlow, BoilerHouse);
    // The dialog proposes the tab's caption as the name, and cancelling it stores nothing.
    EXPECT_TRUE(WithDialog([&] { Click("Save"); },
                           [](QDialog& dialog) {
                               EXPECT_EQ(dialog.findChild<QLineEdit*>("txtName")->text(), "New Favorite (1)");
                               ClickButton(dialog, "Cancel");
                           }));
    // The sample plant already has a Shift Overview in this folder, so the save is refused and the
    // tab keeps its provisional name. The asterisk from Tabs() marks the current tab, not unsaved
    // changes.
    SaveAs([&] { Click("Save"); }, "Shift Overview");
    EXPECT_EQ(Tabs(), QStringList{"*New Favorite (1)"});

    SaveAs([&] { Click("Save"); }, "Mine");
    // One text for each of the three attempts, in order: the cancelled dialog, the name already
    // taken, and "Mine".
    EXPECT_EQ(
        m_prompts.Texts(),
        QStringList({"Item was not saved",
                     "Item was unable to be saved.\r\nCheck if an item with the same name already exists.", Saved}));
    EXPECT_EQ(Stored("Favorites/Mine"), QStringList{"Steam Flow"});

    // Adding the favourite just saved must find the tab it already has. A second tab for it would
    // show up in the list below. The next new favourite is number 2, since a tab is still open.
    EXPECT_TRUE(m_display.AddFavouriteItem(ItemAt(*m_connection, "Favorites/Mine")));
    Click("New");
    EXPECT_EQ(Tabs(), QStringList({"Mine", "*New Favorite (2)"}));
}

TEST_F(SavingTest, StoresRemovalsAdditionsAndParameters)
{
    m_display.AddFavouriteItemByID(BoilerTrends);
    RemoveInSummary(SteamPressureTrend);
    RemoveInSummary(DrumLevelTrend);
    m_display.AddAttributeByID(SteamFlow, BoilerHouse);
    SetPeriod(SteamFlowTrend, "2 Hours");
    Click("Save");

    EXPECT_EQ(m_prompts.Last().text, Saved);
    // Boiler Trends starts with three trends; two are removed and Steam Flow is added, which
    // leaves two names.
    EXPECT_EQ(Stored(BoilerTrendsPath), QStringList({"Steam Flow", "Steam Flow Trend"}));
    EXPECT_EQ(StoredPeriod("Steam Flow Trend"), "2 Hours");
    // Removing a bag only marks it as deleted until the save. A count of 2 shows that the marked
    // bags have now left the set; with them it would be 4.
    EXPECT_EQ(Child<Summary>().CurrentAttributeSet()->Count(), 2);
    // The base Close queues no answer, as a favourite that was just saved is expected to close
    // without a question.
    DisplayTest::Close();
    EXPECT_EQ(Tabs(), QStringList());
}

TEST_F(SavingTest, EditsOutliveARefreshOfTheTree)
{
    m_display.AddFavouriteItemByID(BoilerTrends);
    // One refresh comes between opening and editing, the other between editing and saving. In
    // neither place may the open favourite lose its link to the stored item or drop its edits.
    m_connection->RefreshData();
    SetPeriod(SteamFlowTrend, "2 Hours");
    m_display.AddAttributeByID(SteamFlow, BoilerHouse);
    RemoveInSummary(DrumLevelTrend);
    m_connection->RefreshData();
    Click("Save");

    EXPECT_EQ(Stored(BoilerTrendsPath), QStringList({"Steam Flow", "Steam Flow Trend", "Steam Pressure Trend"}));
    EXPECT_EQ(StoredPeriod("Steam Flow Trend"), "2 Hours");
}

TEST_F(SavingTest, AnAttributeThatWasRemovedAndAddedAgainIsSavedAsItWas)
{
    m_display.AddFavouriteItemByID(BoilerTrends);
    BagOf(SteamFlowTrend)->DisplayAttribute()->SetName("Load");
    SetPeriod(SteamFlowTrend, "2 Hours");
    RemoveInSummary(SteamFlowTrend);
    // Adding the same id again has to bring back the removed attribute with its edits. A fresh
    // copy from the archive would be stored under its old name and without the new period.
    EXPECT_TRUE(m_display.AddAttributeByID(SteamFlowTrend, BoilerHouse));
    Click("Save");

    EXPECT_EQ(Stored(BoilerTrendsPath), QStringList({"Drum Level Trend", "Load", "Steam Pressure Trend"}));
    EXPECT_EQ(StoredPeriod("Load"), "2 Hours");
}

TEST_F(SavingTest, AFailedSaveKeepsTheFavouriteOpenForASecondTry)
{
    m_display.AddFavouriteItemByID(BoilerTrends);
    RemoveInSummary(SteamPressureTrend);
    SetPeriod(SteamFlowTrend, "2 Hours");

    // With the archive stopped, the Yes leads to a save that fails. The tab must then stay, or the
    // edits would be gone with it.
    m_archive.Stop();
    Close(PromptAnswer::Yes);
    EXPECT_TRUE(m_prompts.Last().text.startsWith("An error occurred when saving the item.\r\n"));
    EXPECT_EQ(Tabs(), QStringList{"*Boiler Trends"});

    // The second try makes no edits of its own, so the two stored attributes (three less the
    // removed one) and the new period come from the edits made before the failure.
    m_archive.Start();
    Close(PromptAnswer::Yes);
    EXPECT_EQ(Tabs(), QStringList());
    EXPECT_EQ(Stored(BoilerTrendsPath).size(), 2);
    EXPECT_EQ(StoredPeriod("Steam Flow Trend"), "2 Hours");
}

TEST_F(SavingTest, ClosingAChangedFavouriteCanBeCancelledOrLoseTheChanges)
{
    m_display.AddFavouriteItemByID(BoilerTrends);
    const auto before = Listed();
    SetPeriod(SteamFlowTrend, "2 Hours");
    Close(PromptAnswer::Cancel);
    EXPECT_TRUE(m_prompts.Last().text.startsWith("The item you are about to close has been changed!"));

    // These edits follow the cancelled close, which shows that the favourite can still be worked
    // on. RemoveInSummary queues the Yes for its own question, so that answer is used up before
    // the next Close.
    RemoveInSummary(DrumLevelTrend);
    m_display.AddAttributeByID(SteamFlow, BoilerHouse);
    Close(PromptAnswer::No);
    // No other tab is open, so there is nothing left that Save could act on.
    EXPECT_FALSE(IsEnabled("Save"));
    EXPECT_EQ(Listed(), QStringList());

    m_display.AddFavouriteItemByID(BoilerTrends);
    // Reopening on the same connection must show the stored state. Discarded edits that had
    // reached the connection's own items would reappear here.
    EXPECT_EQ(Listed(), before);
    EXPECT_EQ(BagOf(SteamFlowTrend)->DisplayParameters()->Item("Period")->Value(), Variant("8 Hours"));
}

TEST_F(SavingTest, NewFavouritesAreNumberedFromOneAgainOnceAllAreClosed)
{
    Click("New");
    Click("New");
    // Closes the current tab, which is the second one, and leaves number 1.
    Close(PromptAnswer::No);
    EXPECT_TRUE(m_prompts.Last().text.startsWith("The item you are about to close is new!"));
    EXPECT_EQ(Tabs(), QStringList{"*New Favorite (1)"});

    // Yes on a new favourite leads to the save dialog. Cancelling that dialog cancels the close as
    // well.
    EXPECT_TRUE(WithDialog([&] { Close(PromptAnswer::Yes); }, [](QDialog& dialog) { ClickButton(dialog, "Cancel"); }));
    EXPECT_EQ(Tabs(), QStringList{"*New Favorite (1)"});
    // A favourite without attributes can be saved too. Its tab then closes, and with no tab left
    // the count starts at 1 again, whereas in the first test an open tab made the next one number
    // 2.
    SaveAs([&] { Close(PromptAnswer::Yes); }, "Empty");
    Click("New");
    EXPECT_EQ(Tabs(), QStringList{"*New Favorite (1)"});
}

TEST_F(SavingTest, LeavingThePageAsksAboutEachFavouriteAsClosingItsTabDoes)
{
    const QString isNew = "The item you are about to close is new!\r\n\r\nDo you wish to save this item?";
    const QString isChanged = "The item you are about to close has been changed!\r\n"
                              "If you close the item without saving your changes will be lost.\r\n\r\n"
                              "Do you wish to save the item?";
    EXPECT_FALSE(m_display.WouldAskBeforeLeaving());
    Click("New");
    m_display.AddFavouriteItemByID(BoilerTrends);
    SetPeriod(SteamFlowTrend, "2 Hours");
    m_display.AddFavouriteItemByID(LiveValues);
    ASSERT_TRUE(m_display.WouldAskBeforeLeaving());
    // Live Values is current but unchanged, so none of the rounds below asks about it.
    const QStringList tabs{"New Favorite (1)", "Boiler Trends", "*Live Values"};

    // No for the new favourite, then Cancel for the changed one. The Cancel stops the leaving, and
    // even the favourite that was answered with No keeps its tab.
    m_prompts.Answer(PromptAnswer::No);
    m_prompts.Answer(PromptAnswer::Cancel);
    EXPECT_FALSE(m_display.AskBeforeLeaving());
    EXPECT_EQ(m_prompts.Texts(), QStringList({isNew, isChanged}));
    EXPECT_EQ(Tabs(), tabs);

    // Clears the recorded texts so that the next comparison covers this round alone.
    m_prompts.Forget();
    m_prompts.Answer(PromptAnswer::Yes);
    // Backing out of the save dialog counts as staying, so the changed favourite is not asked
    // about in this round.
    EXPECT_TRUE(WithDialog([&] { EXPECT_FALSE(m_display.AskBeforeLeaving()); },
                           [](QDialog& dialog) { ClickButton(dialog, "Cancel"); }));
    EXPECT_EQ(m_prompts.Texts(), QStringList({isNew, "Item was not saved"}));
    EXPECT_EQ(Tabs(), tabs);

    m_prompts.Forget();
    // The earlier No was not remembered, so the new favourite is asked about again. Now each
    // question gets an answer that allows leaving, and the Yes stores the changed period.
    m_prompts.Answer(PromptAnswer::No);
    m_prompts.Answer(PromptAnswer::Yes);
    EXPECT_TRUE(m_display.AskBeforeLeaving());
    EXPECT_EQ(m_prompts.Texts(), QStringList({isNew, isChanged, Saved}));
    EXPECT_EQ(StoredPeriod("Steam Flow Trend"), "2 Hours");
}

TEST_F(SavingTest, AFavouriteDeletedDuringItsClosePromptTakesNoOtherWithIt)
{
    m_display.AddFavouriteItemByID(LiveValues);
    m_display.AddFavouriteItemByID(BoilerTrends);
    SetPeriod(SteamFlowTrend, "2 Hours");
    // Has to be set before Close raises the prompt. The favourite is deleted through the display's
    // own connection while the question is open, so the Yes arrives for an item that no longer
    // exists. It must neither report a save nor close Live Values in its place.
    m_prompts.WhileNextIsOpen([&] { m_connection->Items().Delete(BoilerTrends); });
    Close(PromptAnswer::Yes);
    EXPECT_EQ(Tabs(), QStringList{"*Live Values"});
    EXPECT_NE(m_prompts.Last().text, Saved);
}

} // namespace
