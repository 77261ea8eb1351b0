/*
 * Types, clicks and pastes into a single ctlCustomCell and its date and period pickers, and checks
 * the value, the shown text and the signals that result. Edit puts the cell in a known state with
 * an empty event log, user actions follow, and events then tells which signals came and in what
 * order, while prompts records refusals. Value is the committed form and FormattedText the one for
 * display. Tests that change the locale do so before they call Edit, because values are read and
 * written by its rules.
 */
#include "client/foundation/locale_text.h"
#include "client/summary/editor/picker_popup.h"
#include "platform/core/date_pattern.h"
#include "platform/core/user_locale.h"
#include "platform/ui/clipboard.h"
#include "tests/client/summary/cell_input.h"
#include "tests/support/widgets/drawn_text.h"
#include "tests/support/widgets/scripted_prompts.h"
#include "tests/support/widgets/user.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>

namespace vellum::client {
namespace {

using namespace test;

class ValueCell : public testing::Test
{
protected:
    ValueCell()
    {
        window.resize(400, 100);
        cell->setGeometry(150, 10, 240, 22);
        other->setGeometry(10, 50, 80, 22);
        QObject::connect(cell, &ctlCustomCell::Change, &window, [this] { events << "Change"; });
        QObject::connect(cell, &ctlCustomCell::KeyDown, &window, [this] { events << "KeyDown"; });
        QObject::connect(other, &QPushButton::pressed, &window, [this] { events << "Other"; });
        ShowAndActivate(window);
    }

    void Edit(CellControlType type, const QString& value = {})
    {
        // The type has to come first, because setting it empties the cell. Selecting the text lets
        // the next typed key replace the value, and clearing events last keeps this setup out of
        // what a test expects.
        cell->SetControlType(type);
        cell->SetDateTimeFormat(type == CellControlType::DateTime ? "dd mmmm yyyy HH:MM:SS" : "");
        cell->SetValue(value);
        cell->SelectAll();
        cell->setFocus();
        events.clear();
    }

    static QWidget* Popup() { return QApplication::activePopupWidget(); }

    static QString PickerPeriod()
    {
        return ChildOf<QAbstractSpinBox>(Popup(), "txtNum").text() + " "
             + ChildOf<QComboBox>(Popup(), "cmbUnits").currentText();
    }

    ScriptedPrompts prompts;
    QStringList events;
    QWidget window;
    // One test deletes the cell from its own signal, so the pointer must turn null by itself.
    // Otherwise window, the parent, deletes it.
    QPointer<ctlCustomCell> cell = new ctlCustomCell(&window);
    QPushButton* other = new QPushButton("Other", &window);
};

TEST_F(ValueCell, CommitsWhatIsTypedInItsNormalForm)
{
    using enum CellControlType;
    // Plain text keeps its blanks, while an expression loses the one at its end. A period is
    // stored in seconds and shown in the largest unit that divides it: 120 is 2 Minutes, but 5m
    // 30s is 5 * 60 + 30 = 330, no whole number of minutes, and stays in seconds.
    const struct
    {
        CellControlType type;
        const char* typed;
        const char* value;
        const char* shown;
    } cases[] = {
        {Text, " any d ", " any d ", " any d "},
        {DateTime, "7 December 2005 10:00", "07 December 2005 10:00:00", "07 December 2005 10:00:00"},
        {DateTime, "7/4/2024 2 PM d", "04 July 2024 14:00:00 DST", "04 July 2024 14:00:00 DST"},
        {DateTime, "7/4/2024 14:00 Daylight Saving Time", "04 July 2024 14:00:00 DST", "04 July 2024 14:00:00 DST"},
        {DateTime, "=Now()-1d ", "=Now()-1d", "=Now()-1d"},
        {Period, "120", "120", "2 Minutes"},
        {Period, "5m 30s", "330", "330 Seconds"},
        {Period, "=Shift()", "=Shift()", "=Shift()"},
    };
    for (const auto& [type, typed, value, shown] : cases) {
        Edit(type);
        TypeText(typed);
        Press(Qt::Key_Return);
        EXPECT_EQ(cell->Value(), value);
        EXPECT_EQ(cell->FormattedText(), shown);
        Press(Qt::Key_Down);
        EXPECT_EQ(events, QStringList({"Change", "KeyDown", "KeyDown"})) << typed;
    }
    EXPECT_TRUE(prompts.Asked().empty());
}

TEST_F(ValueCell, EmptiedTextIsAChangeAndEscapeIsNot)
{
    Edit(CellControlType::DateTime, "2005-12-03 14:05:00");
    EXPECT_EQ(cell->Value(), "03 December 2005 14:05:00");
    EXPECT_TRUE(Raises(ErrorCode::TypeMismatch, [&] { cell->SetValue("soon"); }));

    Press(Qt::Key_Delete);
    // Escape leaves the text empty and the old value in place. Enter then finds the difference and
    // commits the empty value.
    Press(Qt::Key_Escape);
    EXPECT_EQ(cell->Value(), "03 December 2005 14:05:00");
    Press(Qt::Key_Enter);
    EXPECT_EQ(cell->Value(), "");
    EXPECT_EQ(events, QStringList({"KeyDown", "Change", "KeyDown"}));
}

TEST_F(ValueCell, InvalidTextIsRefusedOnceHoweverTheUserTriesToLeave)
{
    const std::function<void()> ways[] = {
        [] { Press(Qt::Key_Return); },
        [] { Press(Qt::Key_Tab); },
        [this] { QTest::mouseClick(other, Qt::LeftButton); },
    };
    // 31/31/2024 has no month in either place. 99999d has a known unit and fails on its size,
    // 99999 * 86400 = 8,639,913,600 seconds.
    const std::tuple<CellControlType, const char*, const char*> cases[] = {
        {CellControlType::DateTime, "31/31/2024",
         "The date/time you have entered is invalid!\r\nPlease specify a valid date/time."},
        {CellControlType::Period, "99999d",
         "The period you have entered is invalid!\r\nPlease specify a valid period."},
    };
    for (const auto& [type, typed, message] : cases) {
        for (const auto& leave : ways) {
            Edit(type, "=Old()");
            prompts.Forget();
            // Moving the focus while the prompt is open is a second attempt to leave. It must
            // neither bring another prompt nor keep the cell from having the focus in the end.
            prompts.WhileNextIsOpen([this] { other->setFocus(); });
            TypeText(typed);
            leave();
            ASSERT_TRUE(WaitUntil([&] { return !prompts.Asked().empty(); }));
            QCoreApplication::processEvents();

            EXPECT_EQ(prompts.Texts(), QStringList(message));
            // The list is empty even after the click on Other: the press must not get through to
            // the button.
            EXPECT_EQ(events, QStringList());
            EXPECT_EQ(cell->Value(), "=Old()");
            EXPECT_TRUE(cell->hasFocus());
            EXPECT_EQ(ChildOf<QLineEdit>(cell, "txtData").selectedText(), typed);
        }
    }
}

TEST_F(ValueCell, ATypedPeriodNeedsANumberWithAUnitItKnows)
{
    // Two hours in Persian and in Hebrew words are no period here, and neither are letters alone.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"abc", nullptr},
        {u"\u06F2 \u0633\u0627\u0639\u062A", nullptr},
        {u"2 \u05E9\u05E2\u05D5\u05EA", nullptr},
        {u"5x", nullptr},
        {u"3 months", nullptr},
        {u"2 hours 5 minutes", "125 Minutes"},
        {u"10 SECS", "10 Seconds"},
        {u"\u06F2h", "2 Hours"},
        {u"1d 2h 3m 4s", "93784 Seconds"},
        {u"90", "90 Seconds"},
        {u"-5", "1 Second"},
    };
    for (const auto& [typedText, shown] : cases) {
        const QString typed = QString::fromUtf16(typedText);
        Edit(CellControlType::Period, "60");
        prompts.Forget();
        TypeText(typed);
        Press(Qt::Key_Return);
        if (shown) {
            EXPECT_EQ(cell->FormattedText(), shown) << typed;
            EXPECT_TRUE(prompts.Asked().empty()) << typed;
            continue;
        }
        EXPECT_EQ(prompts.Texts(),
                  QStringList("The period you have entered is invalid!\r\nPlease specify a valid period."))
            << typed;
        EXPECT_EQ(events, QStringList()) << typed;
        EXPECT_EQ(cell->Value(), "60");
        EXPECT_EQ(ChildOf<QLineEdit>(cell, "txtData").selectedText(), typed);
    }
    // What was stored before is read as it always was.
    Edit(CellControlType::Period, "abc");
    EXPECT_EQ(cell->Value(), "1");
}

TEST_F(ValueCell, CopiesItsWholeTextAndKeepsItsProperties)
{
    Edit(CellControlType::Period, "2 Hours");
    ChildOf<QLineEdit>(cell, "txtData").setSelection(0, 1);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardText(), "2 Hours");

    PropertyBag stored;
    cell->WriteProperties(stored);
    ctlCustomCell restored;
    restored.ReadProperties(stored);
    // After ReadProperties, setting the type keeps the value read, 2 * 3600 = 7200. On the live
    // cell below, the same call empties it even though the type is unchanged.
    restored.SetControlType(CellControlType::Period);
    EXPECT_EQ(restored.Value(), "7200");
    cell->SetControlType(CellControlType::Period);
    EXPECT_EQ(cell->Value(), "");
}

TEST_F(ValueCell, DropButtonOpensAndClosesThePickerWhereThereIsRoom)
{
    Edit(CellControlType::Period, "2 Hours");
    ClickDropButton(*cell);
    ASSERT_TRUE(Popup());
    // QRect's right edge is its last pixel, hence width - 1, while the row at height is the first
    // one under the cell.
    EXPECT_EQ(Popup()->geometry().topRight(), cell->mapToGlobal(QPoint(cell->width() - 1, cell->height())));
    ClickDropButton(*cell);
    EXPECT_FALSE(Popup());

    // Leaves about 28 pixels under the cell, too few for the picker, so it must open upwards and
    // end just above the cell.
    window.move(0, window.screen()->geometry().bottom() - 60);
    QCoreApplication::processEvents();
    ClickDropButton(*cell);
    ASSERT_TRUE(Popup());
    EXPECT_EQ(Popup()->geometry().bottom() + 1, cell->mapToGlobal(QPoint()).y());
}

TEST_F(ValueCell, PickerEndsWithItsCell)
{
    const std::function<void()> endings[] = {
        [this] { cell->hide(); },
        [] { Popup()->close(); },
        [this] {
            // Deletes the cell in the middle of the picker's commit. This has to be the last
            // ending, since the passes before it need the cell again.
            QObject::connect(cell, &ctlCustomCell::Change, &window, [this] { delete cell; });
            ClickButton(*Popup(), "Now");
        },
    };
    for (const auto& end : endings) {
        cell->show();
        Edit(CellControlType::DateTime);
        ClickDropButton(*cell);
        const QPointer picker(Popup());
        ASSERT_TRUE(picker);
        end();
        EXPECT_FALSE(Popup());
        // A picker that is to be deleted later waits for an event of this kind. Sending those
        // events here carries the deletion out before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(picker);
    }
    EXPECT_FALSE(cell);
}

TEST_F(ValueCell, PeriodPickerStepsThroughNumbersAndUnits)
{
    // Steps run on from unit to unit: above 999 Seconds comes 0 Minutes, while the ends, 999 Days
    // and 0 Seconds, hold. 99999d does not fit the three digits and opens as 0 Seconds; X steps
    // nothing and lets that start be seen.
    const std::tuple<const char*, Qt::Key, const char*> cases[] = {
        {"7200", Qt::Key_Up, "3 Hours"},  {"90", Qt::Key_Down, "89 Seconds"}, {"999", Qt::Key_Up, "0 Minutes"},
        {"999d", Qt::Key_Up, "999 Days"}, {"0", Qt::Key_Down, "0 Seconds"},   {"99999d", Qt::Key_X, "0 Seconds"},
    };
    for (const auto& [seed, key, shown] : cases) {
        Edit(CellControlType::Period, seed);
        Press(Qt::Key_F4);
        Press(key);
        EXPECT_EQ(PickerPeriod(), shown);
        Press(Qt::Key_Escape);
        EXPECT_FALSE(Popup());
        EXPECT_EQ(events, QStringList());
    }

    Edit(CellControlType::Period, "1m");
    Press(Qt::Key_F4);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    EXPECT_EQ(PickerPeriod(), "999 Seconds");
}

TEST_F(ValueCell, PeriodPickerTakesOnlyThreeDigits)
{
    Edit(CellControlType::Period, "1m");
    Press(Qt::Key_F4);
    SetClipboardText("abc");
    // The paste replaces the number, and without its letters nothing is left of it, which counts
    // as 0.
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(PickerPeriod(), "0 Minutes");
    // The x is dropped and 120 fills the three digits, so the 5 finds no room. The 9 typed in
    // front below is refused for the same reason.
    TypeText("1x205");
    EXPECT_EQ(PickerPeriod(), "120 Minutes");
    Press(Qt::Key_Home);
    TypeText("9");
    EXPECT_EQ(PickerPeriod(), "120 Minutes");

    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_Backspace);
    // With the number erased, Return takes the last one, 120 Minutes = 7200 seconds. The picker
    // uses up the key, so the cell raises no KeyDown.
    Press(Qt::Key_Return);
    EXPECT_EQ(cell->Value(), "7200");
    EXPECT_EQ(cell->FormattedText(), "2 Hours");
    EXPECT_EQ(events, QStringList("Change"));

    Press(Qt::Key_F4);
    TypeText(QString::fromUtf16(u"\u0664\u0665")); // 45 in Arabic digits
    Press(Qt::Key_Return);
    EXPECT_EQ(cell->FormattedText(), "45 Hours");
}

TEST_F(ValueCell, PeriodPickerTakesWholeCharacters)
{
    // An Adlam digit or letter takes two UTF-16 units: the letters stay out, and three digits fit.
    Edit(CellControlType::Period, "5m");
    Press(Qt::Key_F4);
    // The digits are 1, 2, 0 and 3, with a letter after the first. 120 fits and the 3 does not;
    // 120 Minutes are then shown as 2 Hours.
    TypeText(QString::fromUtf16(u"\U0001E951\U0001E900\U0001E952\U0001E950\U0001E953"));
    EXPECT_EQ(ChildOf<QAbstractSpinBox>(Popup(), "txtNum").text(),
              QString::fromUtf16(u"\U0001E951\U0001E952\U0001E950"));
    Press(Qt::Key_Return);
    EXPECT_EQ(cell->FormattedText(), "2 Hours");
    EXPECT_EQ(events, QStringList("Change"));
}

TEST_F(ValueCell, PickingTheStoredValueChangesNothingUnlessItWasTypedOver)
{
    Edit(CellControlType::Period, "5 Minutes");
    Press(Qt::Key_F4);
    Press(Qt::Key_Return);
    EXPECT_EQ(events, QStringList());

    TypeText("7m");
    Press(Qt::Key_F4);
    // 5 Minutes equals the stored value but not the typed 7m, so the picker must still replace the
    // text.
    TypeText("5");
    Press(Qt::Key_Return);
    EXPECT_EQ(cell->FormattedText(), "5 Minutes");
}

TEST_F(ValueCell, CalendarFollowsArrowsAndGreyDays)
{
    const ScopedLocale german{QLocale(QLocale::German, QLocale::Germany)};
    Edit(CellControlType::DateTime, "2024-01-15 08:30");
    Press(Qt::Key_F4);
    MonthCalendar& calendar = OpenCalendar();
    // That January began on a Monday, and a whole week of December stands before it.
    EXPECT_EQ(calendar.DayRect({2023, 12, 25}).x(), 16);
    EXPECT_TRUE(calendar.DayRect({2023, 12, 24}).isEmpty());

    // An arrow turns the page and leaves the selection as it is. Clicking a grey day selects it
    // and turns to its month.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.PreviousArrowRect().center());
    EXPECT_EQ(calendar.ShownMonth(), QDate(2023, 12, 1));
    EXPECT_EQ(calendar.SelectedDate(), QDate(2024, 1, 15));
    ClickDay(calendar, {2024, 1, 3});
    EXPECT_EQ(calendar.ShownMonth(), QDate(2024, 1, 1));
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.NextArrowRect().topLeft());
    EXPECT_EQ(calendar.ShownMonth(), QDate(2024, 2, 1));

    // Tab leads to the time, where Up adds one to the hour: 08:30 becomes 09:30.
    Press(Qt::Key_Tab);
    Press(Qt::Key_Up);
    Press(Qt::Key_Return);
    EXPECT_EQ(cell->Value(), "03.01.2024 09:30:00");
    EXPECT_EQ(cell->FormattedText(), "03 Januar 2024 09:30:00");
    EXPECT_EQ(events, QStringList("Change"));
}

// The texts that a row of the calendar shows, in the order in which they are read.
QStringList ReadingOrder(MonthCalendar& calendar, int top, int bottom)
{
    std::vector<DrawnText> row;
    for (const DrawnText& drawn : DrawnTexts(calendar)) {
        if (drawn.at.y() > top && drawn.at.y() < bottom)
            row.push_back(drawn);
    }
    // The order in which texts are drawn need not be the reading order, so their position decides,
    // counted from the right in a right-to-left calendar.
    std::ranges::sort(row, [&](const DrawnText& one, const DrawnText& other) {
        return calendar.isRightToLeft() ? one.at.x() > other.at.x() : one.at.x() < other.at.x();
    });
    QStringList texts;
    for (const DrawnText& drawn : row)
        texts << drawn.text;
    return texts;
}

TEST_F(ValueCell, CalendarRunsTheWayItsLocaleWritesWithWholeWeekdayLetters)
{
    // The first UTF-16 unit of each short name is the same Arabic letter seven times and half an Adlam letter.
    for (const auto* name : {"ar_EG", "he_IL", "ff_Adlm_GN", "en_US"}) {
        const QLocale chosen(name);
        const ScopedLocale locale{chosen};
        const bool rightToLeft = chosen.textDirection() == Qt::RightToLeft;
        Edit(CellControlType::DateTime, "2024-01-15 08:30");
        Press(Qt::Key_F4);
        MonthCalendar& calendar = OpenCalendar();
        // Walks back to the first day on the page, which may be a grey one of December. This works
        // because DayRect is empty for a day that is not shown.
        QDate first(2024, 1, 1);
        while (!calendar.DayRect(first.addDays(-1)).isEmpty())
            first = first.addDays(-1);
        const QRect firstWeek = calendar.DayRect(first);

        QStringList expected;
        for (int day = 0; day < 7; ++day)
            expected << chosen.standaloneDayName(first.addDays(day).dayOfWeek(), QLocale::NarrowFormat);
        const QStringList weekdays = ReadingOrder(calendar, calendar.PreviousArrowRect().bottom(), firstWeek.top());
        EXPECT_EQ(weekdays, expected) << name;
        for (const QString& letter : weekdays)
            EXPECT_TRUE(QStringView(letter).isValidUtf16()) << name;
        if (chosen.language() != QLocale::English && chosen.script() != QLocale::AdlamScript) {
            EXPECT_EQ(QSet(weekdays.begin(), weekdays.end()).size(), 7) << name;
        }
        EXPECT_EQ(ReadingOrder(calendar, firstWeek.top(), firstWeek.bottom()).first(), QString::number(first.day()))
            << name;

        // The week begins at the side where its lines do, and the month before lies the way they come from.
        QTest::mouseClick(&calendar, Qt::LeftButton, {},
                          {rightToLeft ? calendar.width() - 20 : 20, firstWeek.center().y()});
        EXPECT_EQ(calendar.SelectedDate(), first) << name;
        QTest::mouseClick(&calendar, Qt::LeftButton, {}, {rightToLeft ? calendar.width() - 12 : 12, 10});
        // Counted from first, because clicking a grey day has already turned the page. With weeks
        // from Sunday, first is 31 December 2023 and the arrow leads to November.
        EXPECT_EQ(calendar.ShownMonth(), QDate(first.year(), first.month(), 1).addMonths(-1)) << name;
        Press(Qt::Key_Escape);
    }
}

TEST_F(ValueCell, CalendarAndItsTimeShowTheDigitsOfEveryOtherDateAndNumber)
{
    for (const auto* name : {"ar_EG", "fa_IR", "ff_Adlm_GN", "mr_IN"}) {
        const ScopedLocale locale{QLocale(name)};
        Edit(CellControlType::DateTime, "2024-01-15 20:30:45");
        Press(Qt::Key_F4);
        QString shown = ChildOf<QTimeEdit>(Popup(), "dtpTime").text();
        for (const DrawnText& drawn : DrawnTexts(OpenCalendar()))
            shown += drawn.text;
        // The formatted date and number show which digits are written outside the picker. The
        // picker must use the same set, and the next check requires it to be the Latin one.
        EXPECT_EQ(DigitSets(shown), DigitSets(FormatGeneralDate(At("2024-01-15 20:30:45")) + FormatDecimal(-2.5, 4)))
            << name;
        EXPECT_EQ(DigitSets(shown), QStringList("0")) << name;

        // The locale's own digits are read as well, by a clock of twelve or of twenty-four hours.
        const QLocale own(name);
        TypeText(own.toString(9) + ':' + own.toString(45));
        Press(Qt::Key_Return);
        // The hour is replaced, but on a twelve-hour clock the afternoon of 20:30 stays: 9 becomes
        // 21, against 09 on a clock of twenty-four. The 45 seconds are left as they were.
        const char* typed = TimePattern().contains(u"tt") ? "2024-01-15 21:45:45" : "2024-01-15 09:45:45";
        EXPECT_EQ(cell->FormattedText(), FormatDateTime(At(typed), u"dd mmmm yyyy HH:MM:SS")) << name;
    }
    EXPECT_TRUE(prompts.Asked().empty());
}

TEST_F(ValueCell, PickedDateIsTakenInEveryScript)
{
    // Arabic short dates hold right-to-left marks, and Chakma and Adlam month names need two UTF-16 units a letter.
    for (const auto* name : {"ar_EG", "ccp_BD", "ff_Adlm_SN"}) {
        const ScopedLocale locale{QLocale(name)};
        for (const QString& pattern : {GetDefaultDateTimeFormat(false), QString("dd mmmm yyyy HH:MM:SS")}) {
            Edit(CellControlType::DateTime, "2024-01-15 08:30");
            cell->SetDateTimeFormat(pattern);
            Press(Qt::Key_F4);
            ClickDay(OpenCalendar(), {2024, 1, 29});
            ClickButton(*Popup(), "OK");
            EXPECT_EQ(cell->Value(), FormatGeneralDate(At("2024-01-29 08:30:00")));
            // The text that the picker wrote must read as unchanged, so Return adds a KeyDown but
            // neither a second Change nor a prompt.
            Press(Qt::Key_Return);
            EXPECT_EQ(events, QStringList({"Change", "KeyDown"})) << name << " " << pattern;
        }
    }
    EXPECT_TRUE(prompts.Asked().empty());
}

TEST_F(ValueCell, WhatThePickerShowsCanBeTyped)
{
    // The time as the picker shows it, after the date in Latin digits or in the locale's own.
    for (const auto* name : {"ar_EG", "fa_IR", "he_IL", "ja_JP", "es_ES", "mr_IN"}) {
        const ScopedLocale locale{QLocale(name)};
        // A twelve-hour clock can show both hours as 12, so the locale's mark for the half of the
        // day has to be read correctly to tell them apart.
        for (const Time time : {At("2026-12-28 12:30:00"), At("2026-12-28 00:30:05")}) {
            Edit(CellControlType::DateTime, FormatGeneralDate(time));
            cell->SetDateTimeFormat(GetDefaultDateTimeFormat(false));
            Press(Qt::Key_F4);
            const QString shownTime = ChildOf<QTimeEdit>(Popup(), "dtpTime").text();
            Press(Qt::Key_Escape);
            const QDate day = ToLocal(time).date;
            for (const QString& date :
                 {FormatDateTime(time, ShortDatePattern()), UserLocale().toString(day, ShortDatePattern())}) {
                cell->setFocus();
                cell->SelectAll();
                TypeText(date + ' ' + shownTime);
                Press(Qt::Key_Return);
                EXPECT_EQ(cell->Value(), FormatGeneralDate(time)) << name << " " << Visible(date + ' ' + shownTime);
            }
        }
    }
    EXPECT_TRUE(prompts.Asked().empty());
}

TEST_F(ValueCell, TimeCanBeTypedAsSoonAsThePickerOpens)
{
    // Typing begins at the hour and the afternoon of 14:15 stays, so 9:45 is 21:45. In 104530 two
    // digits fill a part and lead on to the next. A typed AM moves the time to the morning.
    const std::pair<const char*, const char*> cases[] = {
        {"9:45", "21:45:00"}, {"1:5:30", "13:05:30"}, {"104530", "22:45:30"}, {"11:20:05 AM", "11:20:05"}};
    for (const auto& [typed, time] : cases) {
        Edit(CellControlType::DateTime, "2024-03-10 14:15:00");
        Press(Qt::Key_F4);
        TypeText(typed);
        Press(Qt::Key_Return);
        EXPECT_EQ(cell->FormattedText(), QString("10 March 2024 ") + time) << typed;
    }
}

TEST_F(ValueCell, DatePickerEndsByDoubleClickNowOrEscape)
{
    const ManualClock clock(At("2024-05-03 14:30:15"));
    Edit(CellControlType::DateTime, "2024-03-10");
    Press(Qt::Key_F4);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(Popup());
    EXPECT_EQ(events, QStringList());

    Press(Qt::Key_F4);
    // The mouse events go to the popup's window, so the day's centre must be given in the popup's
    // coordinates.
    const QPoint day = OpenCalendar().mapTo(Popup(), OpenCalendar().DayRect({2024, 3, 20}).center());
    QTest::mouseMove(Popup()->windowHandle(), day);
    QTest::mouseDClick(Popup()->windowHandle(), Qt::LeftButton, {}, day);
    EXPECT_EQ(cell->Value(), "3/20/2024");

    // The expression opens the calendar on the clock's day, 3 May. Now then overrides the picked 9
    // May and takes the clock's seconds too.
    cell->SetText("=Now()");
    ClickDropButton(*cell);
    EXPECT_EQ(OpenCalendar().SelectedDate(), QDate(2024, 5, 3));
    ClickDay(OpenCalendar(), {2024, 5, 9});
    ClickButton(*Popup(), "Now");
    EXPECT_EQ(cell->FormattedText(), "03 May 2024 14:30:15");
}

} // namespace
} // namespace vellum::client
