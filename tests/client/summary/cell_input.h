// What a user does to the value editor and its pickers.
#pragma once

#include "client/summary/editor/month_calendar.h"
#include "client/summary/editor/value_cell.h"
#include "tests/support/common/testing.h"

#include <QApplication>
#include <QTest>

namespace vellum::test {

// Keys go to the open pop-up, or else to whatever has the focus at the moment they go down or come up.
inline QWidget* KeyboardTarget()
{
    const QWidget* popup = QApplication::activePopupWidget();
    QWidget* target = popup ? popup->focusWidget() : QApplication::focusWidget();
    if (!target)
        throw std::logic_error("nothing has the keyboard");
    return target;
}

inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyPress(KeyboardTarget(), key, modifiers);
    QCoreApplication::processEvents();
    if (QApplication::focusWidget())
        QTest::keyRelease(KeyboardTarget(), key, modifiers);
    QCoreApplication::processEvents();
}

// A character at a time, also where it takes two UTF-16 units.
inline void TypeText(const QString& text)
{
    for (const char32_t character : text.toUcs4())
        QTest::sendKeyEvent(QTest::Click, KeyboardTarget(), Qt::Key_unknown, QString::fromUcs4(&character, 1),
                            Qt::NoModifier);
}

inline void ClickDropButton(client::ctlCustomCell& cell)
{
    QTest::mouseClick(&cell, Qt::LeftButton, {}, QPoint(cell.width() - 8, cell.height() / 2));
}

template <typename Child>
Child& ChildOf(const QWidget* parent, const char* name)
{
    auto* child = parent ? parent->findChild<Child*>(name) : nullptr;
    if (!child)
        throw std::logic_error(std::string("there is no ") + name);
    return *child;
}

inline client::MonthCalendar& OpenCalendar()
{
    return ChildOf<client::MonthCalendar>(QApplication::activePopupWidget(), "picCalendar");
}

inline void ClickDay(client::MonthCalendar& calendar, QDate day)
{
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.DayRect(day).center());
}

} // namespace vellum::test
