// What a refresh asks the archive for, what it then shows, and what happens when the archive fails.
#include "client/display/element/slot_stack.h"
#include "platform/ui/web_pane.h"
#include "tests/client/display/element/open_favourite.h"

#include <QApplication>

namespace vellum::client {
namespace {

// Adds a way to make one of several requests fail while the archive keeps running. Rights of 1
// leave Pump visible but its data unreadable; 7 is what the rig gives it at first.
class ElementRefresh : public OpenFavourite
{
protected:
    // The archive refuses the event request, and no other.
    void RefuseEvents() { archive.Execute("UPDATE attribute_permissions SET rights = 1 WHERE attribute_id = 9006"); }
    void AllowEvents() { archive.Execute("UPDATE attribute_permissions SET rights = 7 WHERE attribute_id = 9006"); }

    // However a refresh ends, it has to give back the wait cursor and switch painting on again.
    // The element is null in the test that destroys it.
    void TearDown() override
    {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(!element || element->updatesEnabled());
    }
};

// Ten attributes need four requests, because Profile shares the one for trends with the time
// series. Secret takes no place among the series, so index 2 is Level, whose last value is 9 * 10
// = 90.
TEST_F(ElementRefresh, FillsEverySlotWithOneRequestForEachKind)
{
    Open({Flow, Secret, Profile, Level, Pump, Quiet, Weight, Volume, Batches, Shifts});
    Click("Refresh");

    EXPECT_EQ(requests, 4);
    EXPECT_EQ(SeriesTitles(TrendSlot), QStringList({"Flow", "Profile", "Level"}));
    EXPECT_EQ(SlotAt(TrendSlot).Chart().Series(2).Points().back().y, 90);
    EXPECT_EQ(SlotAt(EventSlot).Chart().Series(0).Count(), 2);
    // Both snapshots have the same time and so share a row, in which column 2 belongs to Volume.
    EXPECT_EQ(test::ColumnTexts(SlotAt(SnapshotSlot).List(), 2), QStringList({"20"}));
    EXPECT_EQ(test::ColumnTexts(SlotAt(FirstOwnSlot + 1).List(), 0), QStringList({"B1", "B2", "B3"}));
    EXPECT_EQ(element->DisplayCount(), 3);
}

// Flow's eight values add up to 40, so the mean is 5, and the median lies between 4 and 5. The 95%
// confidence is 1.96 * 2.1381 / sqrt(8) = 1.4816. Pump's events of 30 and 60 seconds make 1 min 30
// sec.
TEST_F(ElementRefresh, WritesTheStatisticsIntoTheBags)
{
    Open({Flow, Secret, Pump, Quiet});
    ASSERT_TRUE(element->RefreshData());

    QStringList written;
    for (const auto& property : *favourite.GetAttribBagByID(Flow)->DisplayProperties())
        written << property->Name() + '=' + property->Value().ToText();
    // The variance is 32 / 7.
    EXPECT_EQ(written, QStringList({"Minimum=2", "Maximum=9", "Mean=5", "Median=4.5", "Standard Deviation=2.1381",
                                    "# Samples=8", "95% Confidence=1.4816", "99% Confidence=1.9471"}));
    EXPECT_EQ(Property(Secret, "Mean"), "none");
    EXPECT_EQ(Property(Pump, "# Occurances"), "2");
    EXPECT_EQ(Property(Pump, "Time Active"), "1 min 30 sec");
    // Each of the two properties is "-", which differs from the "none" of a property that was
    // never written.
    EXPECT_EQ(Property(Quiet, "# Occurances") + Property(Quiet, "Time Active"), "--");
    EXPECT_EQ(statisticsChanges, 2);

    // The samples are almost an hour old, so a period of one minute finds none. The old mean has
    // to disappear instead of remaining as if it were current.
    favourite.GetAttribBagByID(Flow)->DisplayParameters()->Item("Period")->SetValue("1 Minute");
    ASSERT_TRUE(element->RefreshData());
    EXPECT_EQ(Property(Flow, "Mean"), "none") << "the edited period holds no sample";
    EXPECT_EQ(statisticsChanges, 4);
}

// The toolbar buttons switch a kind off and on. A refresh with nothing visible succeeds without a
// request and leaves the old series in place, while a removed attribute loses its series at once.
TEST_F(ElementRefresh, LeavesOutHiddenKindsAndDeletedAttributes)
{
    Open({Flow, Level, Pump});
    ASSERT_TRUE(element->RefreshData());
    Click("Trend");
    Click("Alarm");
    Remove(Flow);
    EXPECT_FALSE(Bar().Button("Refresh")->isEnabled());

    requests = 0;
    EXPECT_TRUE(element->RefreshData());
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(SeriesTitles(TrendSlot), QStringList({"Level"}));

    Click("Trend");
    Click("Refresh");
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(SeriesTitles(TrendSlot), QStringList({"Level"}));
}

// The ampersand in the prompt's value is encoded as %26, since it would otherwise begin another
// parameter. A hidden slot stays on the blank page until a refresh finds it visible. Pages do not
// count as data requests.
TEST_F(ElementRefresh, SendsOnlyVisibleSlotsToTheirPages)
{
    Open({Daily, Manual});
    Choose("Link", "Manual");
    Click("Refresh");
    EXPECT_EQ(SlotAt(FirstOwnSlot).Browser().Location().toEncoded(), "about:blank?daily&Prompt0=A%26B");
    EXPECT_EQ(SlotAt(FirstOwnSlot + 1).Browser().Location().toEncoded(), "about:blank");

    Choose("Link", "Manual");
    Click("Refresh");
    EXPECT_EQ(SlotAt(FirstOwnSlot + 1).Browser().Location().toEncoded(), "about:blank?manual");
    EXPECT_EQ(requests, 0);
}

// The trend request has already succeeded when the event request fails, which makes two. Its data
// is still not drawn, and the snapshots are never asked for.
TEST_F(ElementRefresh, AbortStopsAndDrawsNothing)
{
    Open({Flow, Pump, Weight});
    RefuseEvents();
    prompts.Answer(PromptAnswer::Abort);

    EXPECT_FALSE(element->RefreshData());
    EXPECT_EQ(prompts.Last().text, "The following error occurred when requesting data for Event data:\r\n\r\n"
                                   "You are not permitted to read the data of 'Pump'.");
    EXPECT_EQ(prompts.Last().title, "Vellum - Data Request");
    EXPECT_EQ(prompts.Last().buttons, PromptButtons::AbortRetryIgnore);
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(SeriesTitles(TrendSlot), QStringList());
    EXPECT_EQ(statisticsChanges, 0);
}

TEST_F(ElementRefresh, RetryRunsTheSameRequestUntilItWorks)
{
    Open({Pump});
    archive.Stop();
    prompts.Answer(PromptAnswer::Retry);
    prompts.Answer(PromptAnswer::Retry);
    // The inner function is registered while the first prompt is open and so runs during the
    // second. The first retry therefore meets a stopped archive again, and the second one works.
    prompts.WhileNextIsOpen([&] { prompts.WhileNextIsOpen([&] { archive.Start(); }); });

    EXPECT_TRUE(element->RefreshData());
    EXPECT_FALSE(element->RequestFailed());
    EXPECT_EQ(prompts.Asked().size(), 2U);
    EXPECT_EQ(Property(Pump, "# Occurances"), "2");
}

// RefreshData() returns true because the refresh ran to its end; RequestFailed() tells that a part
// is missing. Pump's count becomes "-" so that no old number remains.
TEST_F(ElementRefresh, IgnoreGoesOnWithTheOtherKinds)
{
    Open({Flow, Pump, Weight, Batches});
    RefuseEvents();
    prompts.Answer(PromptAnswer::Ignore);

    EXPECT_TRUE(element->RefreshData());
    EXPECT_TRUE(element->RequestFailed());
    EXPECT_EQ(SeriesTitles(TrendSlot), QStringList({"Flow"}));
    EXPECT_EQ(SeriesTitles(EventSlot), QStringList());
    EXPECT_EQ(Property(Pump, "# Occurances"), "-");
    EXPECT_EQ(Property(Weight, "Mean"), "10");
    EXPECT_EQ(element->DisplayCount(), 3);
}

TEST_F(ElementRefresh, SurvivesWhatHappensBehindThePrompt)
{
    Open({Pump, Weight});
    RefuseEvents();
    prompts.Answer(PromptAnswer::Retry);
    prompts.WhileNextIsOpen([&] {
        AllowEvents();
        // The outer refresh is still waiting for its answer, so a second one is turned away and
        // must not disturb it.
        EXPECT_FALSE(element->RefreshData());
    });
    EXPECT_TRUE(element->RefreshData());
    EXPECT_EQ(Property(Weight, "# Samples"), "1");

    RefuseEvents();
    prompts.Answer(PromptAnswer::Ignore);
    // The element is destroyed inside its own RefreshData(), which has to notice this after the
    // prompt and return without touching its members.
    prompts.WhileNextIsOpen([&] { element.reset(); });
    EXPECT_FALSE(element->RefreshData());
}

// Works on a FavouriteData of its own, without the element. The settings are changed after they
// were passed in and the change has to take effect. Automatic updates need the snapshot display to
// be visible as well as the option to be on.
TEST_F(ElementRefresh, AutoUpdateRestsWhileTheSlotIsHiddenOrThePromptIsOpen)
{
    Open({Pump, Weight});
    DisplaySettings settings{.AlarmDisplayVisible = true, .TagAutoUpdate = true};
    SlotStack stack;
    FavouriteData data(stack, settings);
    data.SetConnection(connection);
    data.SetBags(favourite.Items());

    data.UpdateSnapshotData();
    EXPECT_EQ(requests, 0);

    settings.TagDisplayVisible = true;
    RefuseEvents();
    prompts.Answer(PromptAnswer::Abort);
    prompts.WhileNextIsOpen([&] { data.UpdateSnapshotData(); });
    EXPECT_FALSE(data.RefreshData());
    // The event request alone: the update during the prompt sent nothing, and Abort came before
    // the snapshots.
    EXPECT_EQ(requests, 1);

    data.UpdateSnapshotData();
    EXPECT_EQ(Property(Weight, "# Samples"), "1");
}

} // namespace
} // namespace vellum::client
