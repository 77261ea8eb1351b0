// The calendar of the date/time picker: a month between two arrows, the weekday letters and six weeks of days.
#pragma once

#include <QDate>
#include <QWidget>

#include <optional>

namespace vellum::client {

class MonthCalendar : public QWidget
{
    Q_OBJECT

public:
    explicit MonthCalendar(QWidget* parent);

    // What the row above the days shows for a weekday, 1 for Monday to 7 for Sunday.
    static QString WeekdayLetter(int dayOfWeek);

    QDate SelectedDate() const { return m_selected; }
    void SetSelectedDate(QDate date);                 // brings its month into view
    QDate ShownMonth() const { return m_shownMonth; } // its first day

    QRect DayRect(QDate day) const; // empty for a day that is not in view
    QRect PreviousArrowRect() const;
    QRect NextArrowRect() const;

    // A row of buttons lies under the days, behind an etched line.
    void SetButtons(QLayout* buttons);

signals:
    void DayDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* /*event*/) override { DrawCalendar(); }

private:
    int RowHeight() const;
    int HeaderBottom() const;
    QSize CellSize() const;
    int ColumnLeft(int column) const;
    QDate FirstDayInView() const;
    QDate HitTestDay(QPoint point) const;

    void DrawCalendar();
    void DrawHeader(QPainter& painter) const;
    void DrawWeekdays(QPainter& painter) const;
    void DrawDays(QPainter& painter) const;

    QDate m_selected;
    QDate m_shownMonth;
    std::optional<QPoint> m_lastMove; // forgotten when another button than the left one is used
};

} // namespace vellum::client
