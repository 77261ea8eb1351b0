/*
 * Paints a month view by hand and turns mouse input into a chosen day, with one geometry shared by
 * painting and hit testing. Two dates carry the state: m_shownMonth decides which 42 days are laid
 * out, m_selected which of them is marked. SetSelectedDate sets both, while the arrows move only
 * the shown month. Cell rectangles are worked out afresh from the font, the width and the layout
 * direction, so a resize leaves nothing stale. A press selects, a release works the arrows, and a
 * double click on a day is signalled.
 */
#include "client/summary/editor/month_calendar.h"

#include "client/foundation/drawing.h"
#include "client/foundation/value_names.h"
#include "client/summary/editor/arrow_button.h"
#include "platform/core/clock.h"
#include "platform/core/user_locale.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vellum::client {

namespace {

constexpr int Weekdays = 7;
constexpr int Weeks = 6;
constexpr int SideMargin = 16;
constexpr int CaptionMargin = 34;
constexpr int GapAboveDays = 4;
constexpr int GapAboveButtons = 9;

QString MonthCaption(QDate month)
{
    return QString("%1 %2").arg(UserLocale().standaloneMonthName(month.month())).arg(month.year(), 4, 10, QChar(u'0'));
}

bool IsOn(const QRect& rect, QPoint point)
{
    return IsInRange(point.x(), rect.x(), rect.x() + rect.width())
        && IsInRange(point.y(), rect.y(), rect.y() + rect.height());
}

} // namespace

MonthCalendar::MonthCalendar(QWidget* parent)
    : QWidget(parent)
{
    QFont face = font();
    face.setFamilies({"Tahoma", face.family()});
    setFont(face);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and mouseDoubleClickEvent would
    // often find no m_lastMove.
    setMouseTracking(true);
    SetSelectedDate(ToLocal(Now()).date);
}

void MonthCalendar::SetSelectedDate(QDate date)
{
    m_selected = date;
    // Held as the first of the month: FirstDayInView needs its weekday, and addMonths on a 31st
    // would be cut to the last day of a shorter month.
    m_shownMonth = QDate(date.year(), date.month(), 1);
    update();
}

void MonthCalendar::SetButtons(QLayout* buttons)
{
    // Room for seven two-digit cells, then for the widest month caption between the arrows. If "
    // 00 " measures 20 pixels, the days need 7 * 20 + 2 * 16 = 172.
    int widest = std::max(152, Weekdays * fontMetrics().horizontalAdvance(" 00 ") + 2 * SideMargin);
    for (int month = 1; month <= 12; ++month) {
        const int caption = fontMetrics().horizontalAdvance(MonthCaption(QDate(2000, month, 1)));
        widest = std::max(widest, caption + 2 * CaptionMargin + 4);
    }

    auto* layout = new QVBoxLayout(this);
    // The top margin keeps the layout clear of the painted part. With a row height of 13 it is 19
    // + 4 + 7 * 13 + 5 + 9 = 128.
    layout->setContentsMargins(5, HeaderBottom() + GapAboveDays + (1 + Weeks) * RowHeight() + 5 + GapAboveButtons, 5,
                               4);
    layout->addStrut(widest - 10);
    layout->addLayout(buttons);
}

QString MonthCalendar::WeekdayLetter(int dayOfWeek)
{
    // Made for such a row: the first letter of a name may be half a character, or the same for every day.
    return UserLocale().standaloneDayName(dayOfWeek, QLocale::NarrowFormat);
}

QRect MonthCalendar::DayRect(QDate day) const
{
    // Counted from the first cell in view: index 10 lies in column 10 % 7 = 3 of the second week,
    // as 10 / 7 = 1.
    const int index = static_cast<int>(FirstDayInView().daysTo(day));
    if (index < 0 || index >= Weeks * Weekdays)
        return {};
    const QSize cell = CellSize();
    const int top = HeaderBottom() + cell.height() + GapAboveDays;
    return {QPoint(ColumnLeft(index % Weekdays), top + index / Weekdays * cell.height()), cell};
}

QRect MonthCalendar::PreviousArrowRect() const
{
    const QRect atLeft(4, 2, ArrowButtonWidth, HeaderBottom() - 3);
    return isRightToLeft() ? atLeft.translated(width() - 25, 0) : atLeft;
}

QRect MonthCalendar::NextArrowRect() const
{
    const QRect atLeft(4, 2, ArrowButtonWidth, HeaderBottom() - 3);
    return isRightToLeft() ? atLeft : atLeft.translated(width() - 25, 0);
}

// In a right-to-left locale the week runs from the right, as its text does.
int MonthCalendar::ColumnLeft(int column) const
{
    const int cellWidth = CellSize().width();
    return isRightToLeft() ? width() - SideMargin - (column + 1) * cellWidth : SideMargin + column * cellWidth;
}

int MonthCalendar::RowHeight() const
{
    return fontMetrics().height();
}

int MonthCalendar::HeaderBottom() const
{
    return std::max(19, RowHeight() + 4);
}

QSize MonthCalendar::CellSize() const
{
    // Rounded to whole pixels, so seven cells need not fill the space exactly: at a width of 178
    // they take 7 * 21 = 147 of 146 pixels.
    return {qRound((width() - 2.0 * SideMargin) / Weekdays), RowHeight()};
}

// The weeks always begin with one to seven days of the month before.
QDate MonthCalendar::FirstDayInView() const
{
    // For a month that begins on a Wednesday (3), a week from Monday (1) gives 2 and a week from
    // Sunday (7) gives 3; adding 7 keeps the remainder from going negative. A result of 0 steps
    // back a whole week, and even then 7 + 31 days fit into the 42 cells.
    const int intoWeek = (m_shownMonth.dayOfWeek() - UserLocale().firstDayOfWeek() + Weekdays) % Weekdays;
    return m_shownMonth.addDays(intoWeek == 0 ? -Weekdays : -intoWeek);
}

QDate MonthCalendar::HitTestDay(QPoint point) const
{
    // Asks DayRect for the cells, so hits follow mirrored columns too. An invalid date means that
    // the point is on no day.
    const QDate first = FirstDayInView();
    for (int index = 0; index < Weeks * Weekdays; ++index) {
        if (IsOn(DayRect(first.addDays(index)), point))
            return first.addDays(index);
    }
    return {};
}

void MonthCalendar::mouseMoveEvent(QMouseEvent* event)
{
    m_lastMove = event->pos();
}

void MonthCalendar::mousePressEvent(QMouseEvent* event)
{
    // A day of a neighbouring month can be pressed as well, and SetSelectedDate then turns to that
    // month.
    if (event->button() != Qt::LeftButton)
        m_lastMove.reset();
    else if (const QDate day = HitTestDay(event->pos()); day.isValid())
        SetSelectedDate(day);
}

void MonthCalendar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        m_lastMove.reset();
    else if (IsOn(NextArrowRect(), event->pos()))
        m_shownMonth = m_shownMonth.addMonths(1);
    else if (IsOn(PreviousArrowRect(), event->pos()))
        m_shownMonth = m_shownMonth.addMonths(-1);
    update();
}

// The press before it has selected the day, which may since have moved with its month.
void MonthCalendar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_lastMove && HitTestDay(*m_lastMove).isValid())
        emit DayDoubleClicked();
}

void MonthCalendar::DrawCalendar()
{
    QPainter painter(this);
    PaintBevel(painter, EdgeStyle::Sunken, 1, 1, width(), height());
    DrawHeader(painter);
    DrawWeekdays(painter);
    DrawDays(painter);
    // The line lies 5 pixels under the last week, found from the margin that SetButtons has set;
    // without a layout there is none.
    if (layout())
        PaintHorizontalLine(painter, SideMargin, width() - SideMargin,
                            layout()->contentsMargins().top() - GapAboveButtons);
}

void MonthCalendar::DrawHeader(QPainter& painter) const
{
    PaintBevel(painter, EdgeStyle::Raised, 2, 2, width() - 1, HeaderBottom() + 1, true);
    // Each points the way its month lies.
    PaintArrowButton(painter, *this, PreviousArrowRect(), isRightToLeft() ? Qt::RightArrow : Qt::LeftArrow, false);
    PaintArrowButton(painter, *this, NextArrowRect(), isRightToLeft() ? Qt::LeftArrow : Qt::RightArrow, false);
    PaintText(painter, palette().color(QPalette::ButtonText), MonthCaption(m_shownMonth),
              QRect(CaptionMargin, 1, width() - 2 * CaptionMargin, HeaderBottom() - 1), TextAlignment::Centre);
}

void MonthCalendar::DrawWeekdays(QPainter& painter) const
{
    const QSize cell = CellSize();
    for (int column = 0; column < Weekdays; ++column) {
        const int weekday = FirstDayInView().addDays(column).dayOfWeek();
        PaintText(painter, palette().color(QPalette::ButtonText), WeekdayLetter(weekday),
                  QRect(QPoint(ColumnLeft(column), HeaderBottom() + 1), cell), TextAlignment::Centre);
    }
    painter.fillRect(SideMargin, HeaderBottom() + cell.height() + 2, width() - 2 * SideMargin, 1, palette().dark());
}

void MonthCalendar::DrawDays(QPainter& painter) const
{
    const QDate today = ToLocal(Now()).date;
    // The button face itself is too pale in our style to carry white digits.
    const QColor selectedFill = palette().color(QPalette::Button).darker(190);
    for (int index = 0; index < Weeks * Weekdays; ++index) {
        const QDate day = FirstDayInView().addDays(index);
        const QRect cell = DayRect(day);
        // Today gets a red outline and the selected day a dark fill; a day that is both gets the
        // two together.
        const bool selected = day == m_selected;
        if (selected || day == today)
            PaintRectangle(painter, day == today ? QColor(Qt::red) : selectedFill,
                           selected ? selectedFill : palette().color(QPalette::Base), cell.left(), cell.top(),
                           cell.right() + 1, cell.bottom() + 1);

        const QColor ink = TranslateSysColor(day.month() == m_shownMonth.month() ? ColorButtonText : ColorGreyText);
        PaintText(painter, selected ? QColor(Qt::white) : ink, QString::number(day.day()), cell, TextAlignment::Centre);
    }
}

} // namespace vellum::client
