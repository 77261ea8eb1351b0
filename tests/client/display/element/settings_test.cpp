// The display settings dialog, and what applying it does to the charts.
#include "tests/client/display/element/open_favourite.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace vellum::client {
namespace {

using ElementSettings = OpenFavourite;
using test::ClickButton;

// Finds a control through the label that has it as its buddy. The text has to match exactly, colon
// included. A missing label raises an error, and a control of another type makes the cast throw.
template <typename Control>
Control& Labelled(const QDialog& dialog, const QString& text)
{
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == text)
            return dynamic_cast<Control&>(*label->buddy());
    }
    throw Error(ErrorCode::ObjectNotSet, text);
}

// The field gets the focus first, because leaving it later is what starts its check. An empty text
// leaves the field cleared.
void Type(const QDialog& dialog, const QString& label, const QString& text)
{
    auto& field = Labelled<QLineEdit>(dialog, label);
    field.setFocus();
    field.clear();
    QTest::keyClicks(&field, text);
}

// In a list that cannot be edited, an entry that does not exist leaves the choice as it was.
void Pick(const QDialog& dialog, const QString& label, const QString& entry)
{
    Labelled<QComboBox>(dialog, label).setCurrentText(entry);
}

QString Picked(const QDialog& dialog, const QString& label)
{
    return Labelled<QComboBox>(dialog, label).currentText();
}

int CurrentTab(const QDialog& dialog)
{
    return dialog.findChild<QTabWidget*>()->currentIndex();
}

// A real mouse click takes the focus from the current field as a user's would, which setting the
// index in code need not do.
void ClickTab(const QDialog& dialog, int index)
{
    auto* tabs = dialog.findChild<QTabBar*>();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

// The button's text includes the ampersand of its shortcut.
bool CanApply(const QDialog& dialog)
{
    return std::ranges::any_of(dialog.findChildren<QPushButton*>(),
                               [](const auto* button) { return button->text() == "&Apply" && button->isEnabled(); });
}

// Profile comes first in the favourite but is no time series, so the axes start with Flow and
// Level. The tab follows the focused slot: trend 0, events 1, a record set 2. The Settings entry
// in the Alarm menu leads to the event tab even while another slot has the focus.
TEST_F(ElementSettings, OpenWithTheStartValuesOnTheTabOfTheFocusedSlot)
{
    Open({Profile, Flow, Level, Pump, Batches});
    InSettings([](QDialog& dialog) {
        EXPECT_EQ(CurrentTab(dialog), 0);
        EXPECT_FALSE(CanApply(dialog));
        EXPECT_EQ(Picked(dialog, "Tag for X axis:"), "Flow");
        EXPECT_EQ(Picked(dialog, "Tag for Y axis:"), "Level");
        EXPECT_EQ(Picked(dialog, "Histogram attribute:"), "<All>");
        EXPECT_EQ(Picked(dialog, "Update period:"), "10 Seconds");
        EXPECT_EQ(Labelled<QLineEdit>(dialog, "Maximum Cutoff Value:").text(), "100");

        QStringList checked;
        for (const auto* button : dialog.findChildren<QAbstractButton*>()) {
            if (button->isChecked())
                checked << button->text();
        }
        // The buttons of all tabs are collected, and their order among the children does not
        // matter here.
        checked.sort();
        EXPECT_EQ(checked, QStringList({"Display number of event occurrences.", "Order by event occurrance time.",
                                        "Show marker at each snapshot data point."}));
    });

    for (const auto& [slot, tab] : {std::pair(EventSlot, 1), std::pair(FirstOwnSlot, 2)}) {
        SlotAt(slot).setFocus();
        InSettings([tab = tab](QDialog& dialog) { EXPECT_EQ(CurrentTab(dialog), tab); });
    }
    EXPECT_TRUE(test::WithDialog([&] { Choose("Alarm", "Settings"); },
                                 [](QDialog& dialog) { EXPECT_EQ(CurrentTab(dialog), 1); }));
}

// The fixed ranges serve as markers: redrawing an axis with new contents clears its range, so a
// range that survives shows what was left alone. Normalising changes the bottom axis of the trend
// but not its values, so the left axis keeps its range. Cancel drops the 3D option, which was not
// applied yet, and keeps the two changes that were.
TEST_F(ElementSettings, ApplyRedrawsOnlyWhatChangedAndOutlastsCancel)
{
    Open({Flow, Pump});
    Click("Refresh");
    Choose("Alarm", "Pareto");
    Chart& trend = SlotAt(TrendSlot).Chart();
    Chart& events = SlotAt(EventSlot).Chart();
    trend.BottomAxis().fixedRange = trend.LeftAxis().fixedRange = events.LeftAxis().fixedRange = AxisRange{1, 2};
    // The refresh has already counted, and from here on each Apply should add one.
    statisticsChanges = 0;

    InSettings([&](QDialog& dialog) {
        ClickButton(dialog, "Display event durations.");
        EXPECT_TRUE(CanApply(dialog));
        ClickButton(dialog, "Apply");
        EXPECT_FALSE(CanApply(dialog));
        EXPECT_EQ(statisticsChanges, 1);

        ClickTab(dialog, 0);
        ClickButton(dialog, "Normalise series data by sample number.");
        ClickButton(dialog, "Apply");
        EXPECT_EQ(statisticsChanges, 2);

        ClickButton(dialog, "Display charts with 3D perspective.");
        ClickButton(dialog, "Cancel");
    });
    EXPECT_EQ(SeriesTitles(EventSlot), QStringList({"Event duration"}));
    EXPECT_EQ(trend.BottomAxis().title, "Normalised Sample #");
    EXPECT_FALSE(events.LeftAxis().fixedRange || trend.BottomAxis().fixedRange);
    EXPECT_TRUE(trend.LeftAxis().fixedRange);
    EXPECT_FALSE(trend.View3D());

    // No tab is clicked this time, and the 3D option reaches the events and not the trend.
    InSettings([](QDialog& dialog) {
        ClickButton(dialog, "Display charts with 3D perspective.");
        EXPECT_TRUE(test::WithDialog([&] { ClickButton(dialog, "Advanced..."); }, [](QDialog&) {}));
        ClickButton(dialog, "OK");
    });
    EXPECT_TRUE(events.View3D());
    EXPECT_FALSE(trend.View3D());
    // Both requests come from the refresh at the start; applying settings draws from data that is
    // already there.
    EXPECT_EQ(requests, 2);
}

// Choices are kept by attribute and not by position. Once Flow is out of the favourite, Level and
// Speed each move up one place, and the axes and the histogram still have to find them.
TEST_F(ElementSettings, TheChosenSeriesFollowTheirAttributes)
{
    Open({Profile, Flow, Secret, Level, Speed});
    Click("Refresh");
    Chart& chart = SlotAt(TrendSlot).Chart();
    const auto axes = [&] { return chart.BottomAxis().title + '/' + chart.LeftAxis().title; };
    Choose("Trend", "X-Y");
    EXPECT_EQ(axes(), "Flow/Level");

    InSettings([](QDialog& dialog) {
        EXPECT_EQ(Picked(dialog, "Tag for Y axis:"), "Level");
        Pick(dialog, "Tag for X axis:", "Speed");
        Pick(dialog, "Histogram attribute:", "Level");
        ClickButton(dialog, "OK");
    });
    EXPECT_EQ(axes(), "Speed/Level");

    Remove(Flow);
    // Remove() above only marks the bag as deleted; this takes it out of the list, which shifts
    // the others.
    favourite.Remove("ATTR9001");
    Click("Refresh");
    EXPECT_EQ(axes(), "Speed/Level");
    Choose("Trend", "Histogram");
    EXPECT_EQ(SeriesTitles(TrendSlot), QStringList({"Level"}));

    Remove(Level);
    Click("Refresh");
    EXPECT_EQ(SeriesTitles(TrendSlot), QStringList()) << "no other attribute takes its place";
}

// OK is pressed before there is any data and without a choice of axes. That must not settle the X
// axis on Secret, the first attribute left, which never receives samples. After the refresh the
// axes go to the first two series that have data.
TEST_F(ElementSettings, AnAxisNotYetChosenIsNotGivenToAnAttributeWithoutData)
{
    Open({Secret, Flow, Level, Speed});
    Remove(Flow);
    InSettings([](QDialog& dialog) { ClickButton(dialog, "OK"); });
    Click("Refresh");
    Choose("Trend", "X-Y");

    EXPECT_EQ(SlotAt(TrendSlot).Chart().BottomAxis().title, "Level");
    EXPECT_EQ(SlotAt(TrendSlot).Chart().LeftAxis().title, "Speed");
}

// The number is rounded before it is checked: 0.4 becomes 0 and is refused, while 0.6 becomes 1
// and is accepted. Text, an empty field and numbers from 32768 up are refused as well. The field
// keeps the focus and the dialog stays open, but Cancel still closes it.
TEST_F(ElementSettings, ABadIntervalCountKeepsTheFocusAndTheDialog)
{
    Open({Flow});
    Click("Refresh");
    Choose("Trend", "Histogram");

    InSettings([&](QDialog& dialog) {
        auto& field = Labelled<QLineEdit>(dialog, "Number of intervals:");
        for (const char* text : {"0", "-5", "0.4", "many", "", "32768", "1e30"}) {
            prompts.Forget();
            Type(dialog, "Number of intervals:", text);
            ClickTab(dialog, 1);
            // The prompt need not be there yet when the click returns, hence the wait.
            ASSERT_TRUE(test::WaitUntil([&] { return !prompts.Asked().empty(); })) << text;
            EXPECT_TRUE(field.hasFocus()) << text;
        }
        QTest::keyClick(&field, Qt::Key_Return);
        ClickButton(dialog, "OK");
        QCoreApplication::processEvents();
        // One prompt is left from the last pass of the loop, and Return and OK add one each.
        EXPECT_EQ(prompts.Asked().size(), 3U);
        EXPECT_EQ(prompts.Last().title, "Vellum - Histogram configuration");
        EXPECT_TRUE(dialog.isVisible());

        prompts.Forget();
        ClickButton(dialog, "Cancel");
    });
    QCoreApplication::processEvents();
    // Cancel leaves the old setting: 100 intervals and one bar each for the values below and above
    // the cutoffs.
    EXPECT_EQ(SlotAt(TrendSlot).Chart().Series(0).Count(), 102);

    // One interval gives three bars. The lower cutoff "low" is no number and counts as 0 without a
    // prompt, unlike a bad number of intervals.
    InSettings([](QDialog& dialog) {
        Type(dialog, "Number of intervals:", "0.6");
        Type(dialog, "Mininum Cutoff Value:", "low");
        Type(dialog, "Maximum Cutoff Value:", "4.5");
        ClickButton(dialog, "OK");
    });
    EXPECT_EQ(SlotAt(TrendSlot).Chart().Series(0).Labels(),
              (std::map<double, QString>{{0, "< 0"}, {1, "0 to 4.5"}, {2, "> 4.5"}}));
    EXPECT_EQ(prompts.Texts(), QStringList());
}

TEST_F(ElementSettings, PeriodicUpdateTakesSnapshotsOnlyAndSaysNothingOfFailures)
{
    Open({Flow, Weight});
    // Pressing OK is followed by one update soon afterwards, not after the whole period, so the
    // test can wait for it. The option is clicked in the first call alone, because a second click
    // would switch it off again.
    const auto updateEvery = [&](const QString& period, bool switchOn) {
        const int before = requests;
        InSettings([&](QDialog& dialog) {
            ClickTab(dialog, 2);
            if (switchOn)
                ClickButton(dialog, "Periodically update snapshot data.");
            Pick(dialog, "Update period:", period);
            ClickButton(dialog, "OK");
        });
        EXPECT_TRUE(test::WaitUntil([&] { return requests == before + 1; }));
    };

    updateEvery("5 Minutes", true);
    EXPECT_EQ(SlotAt(SnapshotSlot).List().RowCount(), 1);
    EXPECT_EQ(SeriesTitles(TrendSlot), QStringList());

    // The request still starts and is counted, but its failure brings up no prompt, since nobody
    // asked for the update.
    archive.Stop();
    updateEvery("2 Minutes", false);
    EXPECT_EQ(prompts.Texts(), QStringList());

    archive.Start();
    updateEvery("5 Minutes", false);
    // The first and the third update each added a sample; the failed one added none and did not
    // clear the earlier one.
    EXPECT_EQ(Property(Weight, "# Samples"), "2");
}

// The dialog outlives the element it was opened for. Its Advanced button then opens nothing, and
// OK has to close it without applying anything to the destroyed element.
TEST_F(ElementSettings, TheElementMayEndWhileTheDialogIsOpen)
{
    Open({Flow});
    InSettings([&](QDialog& dialog) {
        element.reset();
        EXPECT_FALSE(test::WithDialog([&] { ClickButton(dialog, "Advanced..."); }, [](QDialog&) {}));
        ClickButton(dialog, "OK");
    });
}

} // namespace
} // namespace vellum::client
