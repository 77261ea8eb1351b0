/*
 * Drives the summary's parameter grid and its in-place editor with simulated clicks and keys, then
 * checks what the attributes hold. A click on a row opens the shared cell, typing or a picker
 * fills it, and Return, an arrow key or a click elsewhere commits to the selected attributes.
 * Results are also read back through the favourite, so a value that is shown but not stored fails.
 * The fixture begins with Level's parameters in the grid, on which tests without a first Select
 * rely.
 */
#include "archive/protocol/parameter_values.h"
#include "client/summary/parameter_grid.h"
#include "platform/core/date_pattern.h"
#include "platform/core/user_locale.h"
#include "platform/ui/clipboard.h"
#include "tests/client/summary/summary_fixture.h"

#include <QLineEdit>
#include <QScrollBar>

namespace vellum::client {
namespace {

using namespace test;

class ParameterEdit : public SummaryFixture
{
protected:
    void Enter(const QString& name, const QString& text)
    {
        ClickParameter(name);
        TypeText(text);
        Press(Qt::Key_Return);
    }
};

TEST_F(ParameterEdit, GridShowsWhatTheSelectionHasInCommon)
{
    // Without a Select the grid holds Level's parameters. "End==Now()" is the name End, the
    // joining sign and the value "=Now()".
    EXPECT_EQ(GridRows(), QStringList({"Start=", "End==Now()", "Period=8 Hours", "Filter=raw", "Note="}));
    Select({Level, Flow});
    // Filter differs, "raw" against "mean", so its row stays but is blank. Note belongs to Level
    // alone and loses its row.
    EXPECT_EQ(GridRows(), QStringList({"Start=", "End==Now()", "Period=8 Hours", "Filter="}));

    Select({Level, Gauge});
    EXPECT_EQ(GridRows(), QStringList());
    EXPECT_FALSE(grid.focusPolicy() & Qt::TabFocus);
    grid.setFocus();
    Press(Qt::Key_F2);
    TypeText("x");
    EXPECT_FALSE(cell.isVisible());
}

TEST_F(ParameterEdit, TypedValuesReachEveryWritableAttributeInTheirStoredForm)
{
    Enter("Filter", "max");
    EXPECT_EQ(Parameter(Level, "Filter"), "max");
    EXPECT_EQ(Parameter(Flow, "Filter"), "mean");
    EXPECT_TRUE(grid.hasFocus());

    // Secret may not be written. Its presence takes Filter out of the common rows but must not
    // stop the edit from reaching Level and Flow.
    Select({Level, Flow, Secret});
    Enter("Start", "5/3/2024 14:30");
    Enter("End", "=NOW()-1h");
    Enter("Period", "1h 30m");
    // The month comes first in "5/3/2024", so 3 May is stored with the month's name, and 1h 30m is
    // 60 + 30 = 90 Minutes.
    EXPECT_EQ(GridRows(), QStringList({"Start=5/3/2024 2:30:00 PM", "End==NOW()-1h", "Period=90 Minutes"}));
    for (const Attribute id : {Level, Flow}) {
        EXPECT_EQ(Parameter(id, "Start"), "03 May 2024 14:30:00");
        EXPECT_EQ(Parameter(id, "End"), "=NOW()-1h");
        EXPECT_EQ(Parameter(id, "Period"), "90 Minutes");
    }
    EXPECT_FALSE(favourite.GetAttribBagByID(Secret)->ParamsChanged());
    // A commit changes the favourite's display parameters, while the attribute's own stay as the
    // archive gave them.
    EXPECT_EQ(AttributeOf(Level)->Parameters().Item("Period")->Value().ToText(), "8 Hours");
}

TEST_F(ParameterEdit, PickedValuesReachOneOrSeveralAttributes)
{
    // Start is empty, so the picker takes its time from the clock: picking day 20 keeps 14:30. The
    // fixed clock also settles what =Now() means below.
    const ManualClock clock(At("2024-05-03 14:30:00"));
    ClickParameter("Start");
    ClickDropButton(cell);
    ClickDay(OpenCalendar(), {2024, 5, 20});
    ClickButton(*QApplication::activePopupWidget(), "OK");
    EXPECT_EQ(Parameter(Level, "Start"), "20 May 2024 14:30:00");
    EXPECT_EQ(Parameter(Flow, "Start"), "");
    EXPECT_TRUE(cell.isVisible());

    Select({Level, Flow});
    ClickParameter("Period");
    Press(Qt::Key_F4);
    // The picker opens on 8 Hours and keeps the unit, so 48 is 48 Hours, which are written as 2
    // Days.
    TypeText("48");
    Press(Qt::Key_Return);
    Select({Level, Flow});
    ClickParameter("End");
    Press(Qt::Key_F4);
    // Accepting the picker on "=Now()" turns the expression into the fixed moment it stood for.
    Press(Qt::Key_Return);
    for (const Attribute id : {Level, Flow}) {
        EXPECT_EQ(Parameter(id, "Period"), "2 Days");
        EXPECT_EQ(Parameter(id, "End"), "03 May 2024 14:30:00");
    }
}

TEST_F(ParameterEdit, PeriodExpressionIsShownAndKeptAsTyped)
{
    Enter("Period", "=Shift()");
    Select({Level});
    EXPECT_EQ(GridRows().value(2), "Period==Shift()");
    ClickParameter("Period");
    Press(Qt::Key_Return);
    EXPECT_EQ(Parameter(Level, "Period"), "=Shift()");
}

TEST_F(ParameterEdit, ADateStaysTheSameMomentInEveryLocale)
{
    // Arabic and Persian dates may be typed in their own digits and with their own PM.
    const std::tuple<const char*, const char16_t*, const char16_t*, const char16_t*> cases[] = {
        {"en_US", u"3/5/2024 14:30", u"05 March 2024 14:30:00", u"3/5/2024 2:30:00 PM"},
        {"de_DE", u"5.3.2024 14:30", u"05 M\u00E4rz 2024 14:30:00", u"05.03.2024 14:30:00"},
        {"ar_EG", u"\u0665/\u0663/\u0662\u0660\u0662\u0664 \u0662:\u0663\u0660 \u0645",
         u"05 \u0645\u0627\u0631\u0633 2024 14:30:00", u"5\u200F/3\u200F/2024 2:30:00 PM"},
        {"fa_IR", u"\u06F2\u06F0\u06F2\u06F4/\u06F3/\u06F5 \u06F1\u06F4:\u06F3\u06F0",
         u"05 \u0645\u0627\u0631\u0633 2024 14:30:00", u"2024/3/5 14:30:00"},
    };
    for (const auto& [name, typedText, storedText, shownText] : cases) {
        const QString typed = QString::fromUtf16(typedText);
        const QString stored = QString::fromUtf16(storedText);
        const QString shown = QString::fromUtf16(shownText);
        const ScopedLocale locale{QLocale(name)};
        Select({Level});
        Enter("Start", typed);
        // With the ending " dst" the text is kept as the locale's general date plus DST, not with
        // the month's name as in Start.
        Enter("End", typed + " dst");
        EXPECT_EQ(Parameter(Level, "Start"), stored) << name;
        EXPECT_EQ(Parameter(Level, "End"), shown + " DST") << name;

        Select({Level});
        EXPECT_EQ(GridRows().mid(0, 2), QStringList({"Start=" + shown, "End=" + shown + " DST"}));
        ClickParameter("Start");
        Press(Qt::Key_F4);
        Press(Qt::Key_Return);
        ClickParameter("End");
        Press(Qt::Key_Return);
        for (const char* name : {"Start", "End"})
            EXPECT_EQ(protocol::ParseDateText(Parameter(Level, name)), At("2024-03-05 14:30:00")) << name;
        EXPECT_TRUE(Parameter(Level, "End").endsWith(" DST"));
        Enter("Start", "=Now()");
    }
}

TEST(ParameterGrid, AnArabicDateReadsInItsOwnOrder)
{
    const ScopedLocale arabic{QLocale("ar_EG")};
    const QString date = FormatGeneralDate(At("2026-12-29 21:31:13"));
    QWidget window;
    ParameterGrid asIs(&window);
    ParameterGrid rightToLeft(&window); // as the locale writes it
    asIs.AddParameterRow("Start", date, false);
    // The two added characters isolate the text as right to left. If the plain date is drawn in
    // the same order, the pixels agree.
    rightToLeft.AddParameterRow("Start", QChar(u'\u2067') + date + QChar(u'\u2069'), false);
    for (ParameterGrid* grid : {&asIs, &rightToLeft})
        grid->setGeometry(grid == &asIs ? 0 : 320, 0, 300, 60);
    window.resize(640, 60);
    ShowAndActivate(window);
    // Only one of them has the focus and marks its row.
    const auto valueCell = [](const ParameterGrid& grid) {
        return grid.viewport()->grab(grid.visualItemRect(grid.item(0, ParameterGrid::ValueColumn))).toImage();
    };
    EXPECT_EQ(valueCell(asIs), valueCell(rightToLeft));
}

TEST_F(ParameterEdit, NowIsThePresentMomentInTheHourThatIsRepeated)
{
    // Where summer time ends that night, 02:30 comes twice, an hour apart. Both passes have the
    // same clock time, so the stored text must also tell which of the two it is.
    const Time second = At("2024-10-27 02:30:00");
    for (const Time now : {second - std::chrono::hours(1), second}) {
        const ManualClock clock(now);
        Select({Level});
        ClickParameter("End");
        ClickDropButton(cell);
        ClickButton(*QApplication::activePopupWidget(), "Now");
        EXPECT_EQ(protocol::ParseDateText(Parameter(Level, "End")), now);
    }
}

TEST_F(ParameterEdit, KeysOpenCloseAndMoveTheEditor)
{
    ClickParameter("Filter");
    EXPECT_EQ(ChildOf<QLineEdit>(&cell, "txtData").selectedText(), "raw");
    TypeText("5");
    Press(Qt::Key_Down);
    EXPECT_FALSE(cell.isVisible());

    // The same single character as in the row before is still an edit of this row.
    TypeText("5");
    Press(Qt::Key_Down);
    // No row follows index 4, so Down commits and the current row stays.
    EXPECT_EQ(Parameter(Level, "Note"), "5");
    EXPECT_EQ(grid.currentRow(), 4);

    Press(Qt::Key_F2);
    TypeText("dropped");
    Press(Qt::Key_Escape);
    EXPECT_EQ(GridRows().back(), "Note=5");

    Press(Qt::Key_Right);
    EXPECT_EQ(grid.currentColumn(), 0);
    SetClipboardText("pasted");
    Press(Qt::Key_V, Qt::ControlModifier);
    Press(Qt::Key_Up);
    EXPECT_EQ(Parameter(Level, "Note"), "pasted");
    EXPECT_EQ(grid.currentRow(), 3);
}

TEST_F(ParameterEdit, AClickElsewhereCommitsToTheOldSelectionOrIsHeldOff)
{
    ClickParameter("Period");
    TypeText("90");
    // The commit has to come before the selection changes, or the 90 seconds would land in Flow.
    ClickRow(list, RowOf(Flow));
    EXPECT_EQ(Parameter(Level, "Period"), "90 Seconds");
    EXPECT_EQ(Parameter(Flow, "Period"), "8 Hours");

    ClickParameter("Start");
    TypeText("never");
    ClickRow(list, RowOf(Level));
    // The prompt need not be open yet when the click returns, hence the wait. The list must still
    // have Flow selected, the attribute to which the refused text belongs.
    ASSERT_TRUE(WaitUntil([&] { return !prompts.Asked().empty(); }));
    EXPECT_EQ(list.SelectedRowIndexes(), std::vector{RowOf(Flow)});
    EXPECT_TRUE(cell.hasFocus());

    // The same refused text must not be asked about twice, even when the commit is called
    // directly.
    summary->CommitParameterChanges();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.Asked().size(), 1U);
    EXPECT_FALSE(favourite.GetAttribBagByID(Flow)->ParamsChanged());
}

TEST_F(ParameterEdit, ReadOnlySelectionIsGreyAndCannotBeEdited)
{
    const QColor normal = grid.item(0, 0)->foreground().color();
    Select({Secret});
    EXPECT_NE(grid.item(0, 0)->foreground().color(), normal);
    ClickParameter("Period");
    TypeText("1");
    EXPECT_FALSE(cell.isVisible());
}

TEST_F(ParameterEdit, EditorKeepsOffTheScrollBarAndClosesWhenItsRowMoves)
{
    summary->resize(803, 75);
    ASSERT_TRUE(WaitUntil([&] { return grid.verticalScrollBar()->isVisible(); }));
    ClickParameter("End");
    EXPECT_LE(cell.geometry().right(), grid.verticalScrollBar()->mapTo(cell.parentWidget(), QPoint()).x());
    // One step moves the row away from under the cell, which would otherwise float over another
    // parameter.
    grid.verticalScrollBar()->triggerAction(QScrollBar::SliderSingleStepAdd);
    EXPECT_FALSE(cell.isVisible());

    ClickParameter("End");
    EXPECT_TRUE(cell.isVisible());
    summary->resize(700, 75);
    EXPECT_FALSE(cell.isVisible());
}

TEST_F(ParameterEdit, SummaryMayEndWhileAnEditIsUnderWay)
{
    ClickParameter("Start");
    TypeText("never");
    // Destroys the summary while its own prompt is open. The references list, grid and cell point
    // into it, so afterwards the test may touch just the summary pointer and the favourite, which
    // the fixture owns.
    prompts.WhileNextIsOpen([this] { summary.reset(); });
    ClickRow(list, RowOf(Flow));
    ASSERT_TRUE(WaitUntil([&] { return !summary; }));
    EXPECT_FALSE(favourite.Edited());
}

} // namespace
} // namespace vellum::client
