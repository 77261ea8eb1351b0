#include "tests/faults/client/hands.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>

namespace vellum::test {

QWidget* InnermostWindow()
{
    auto* popup = QApplication::activePopupWidget();
    return popup ? popup : QApplication::activeModalWidget();
}

Hands::Hands(QWidget& mainWindow)
    : m_mainWindow(mainWindow)
{
}

QWidget& Hands::FrontWindow() const
{
    return InnermostWindow() ? *InnermostWindow() : m_mainWindow;
}

void Hands::Click(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    Mouse(QEvent::MouseMove, at);
    Mouse(QEvent::MouseButtonPress, at, button, modifiers);
    Mouse(QEvent::MouseButtonRelease, at, button, modifiers);
}

void Hands::DoubleClick(QPoint at)
{
    Click(at);
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

void Hands::Drag(QPoint from, QPoint to, Qt::MouseButton button)
{
    Mouse(QEvent::MouseMove, from);
    Mouse(QEvent::MouseButtonPress, from, button);
    Mouse(QEvent::MouseMove, (from + to) / 2);
    Mouse(QEvent::MouseMove, to);
    Mouse(QEvent::MouseButtonRelease, to, button);
}

// QTest's own functions would run the event loop, and with it the next step, after every event.
void Hands::Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    Then([=, this] {
        const bool grabbed = m_held && m_pressedIn && m_pressedIn->isVisible() && !QApplication::activePopupWidget();
        auto* window = grabbed ? m_pressedIn.data() : FrontWindow().windowHandle();
        m_pressedIn = window;
        m_held.setFlag(button, type == QEvent::MouseButtonPress);
        // Only presses with no movement between them make a double click.
        m_milliseconds += type == QEvent::MouseMove ? QApplication::doubleClickInterval() : 1;
        qt_handleMouseEvent(window, window->mapFromGlobal(at), at, m_held, button, type, modifiers, m_milliseconds);
    });
}

void Hands::TurnWheel(QPoint at, int notches)
{
    Then([=, this] {
        auto* window = FrontWindow().windowHandle();
        QWheelEvent event(window->mapFromGlobal(at), at, {}, {0, notches * QWheelEvent::DefaultDeltasPerStep}, {}, {},
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(window, &event);
    });
}

void Hands::Strike(QKeyCombination key, const QString& text)
{
    for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        Then([=, this] {
            qt_handleKeyEvent(FrontWindow().windowHandle(), type, key.key(), key.keyboardModifiers(), text);
        });
    }
}

void Hands::Type(const QString& text)
{
    // A few characters singly, for the filters on keys, and the rest as an input method would deliver it. No keyboard
    // puts four characters into one key event, and the web engine aborts on one that does.
    constexpr int Singly = 3;
    for (const QChar character : text.left(Singly))
        Strike(static_cast<Qt::Key>(character.toUpper().unicode()), character);
    if (text.size() <= Singly)
        return;
    Then([rest = text.mid(Singly)] {
        QInputMethodEvent event;
        event.setCommitString(rest);
        if (auto* receiver = QApplication::focusObject())
            QApplication::sendEvent(receiver, &event);
    });
}

void Hands::Then(std::function<void()> step)
{
    m_queue.push_back(std::move(step));
}

void Hands::PlayNext()
{
    const auto step = std::move(m_queue.front());
    m_queue.pop_front();
    step();
}

} // namespace vellum::test
