// Mouse and keyboard input that enters where the window system's does, so that modality, pop-ups, grabs and shortcuts
// all apply. It is queued and played one event at a time: what follows a press goes to whatever the press has opened.
#pragma once

#include <QPointer>
#include <QWindow>

#include <deque>
#include <functional>

namespace vellum::test {

// The pop-up or modal dialog that takes all input now; null when there is none.
QWidget* InnermostWindow();

// Points are those of the screen.
class Hands
{
public:
    explicit Hands(QWidget& mainWindow);

    QWidget& FrontWindow() const;

    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
    void DoubleClick(QPoint at);
    void Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton);
    void TurnWheel(QPoint at, int notches);
    void Strike(QKeyCombination key, const QString& text = {});
    void Type(const QString& text);
    void Then(std::function<void()> step);

    bool IsBusy() const { return !m_queue.empty(); }
    // Returns only when the event has been handled, which may take a whole dialog.
    void PlayNext();

private:
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = {}, Qt::KeyboardModifiers modifiers = {});

    QWidget& m_mainWindow;
    std::deque<std::function<void()>> m_queue;
    Qt::MouseButtons m_held;
    QPointer<QWindow> m_pressedIn;
    int m_milliseconds = 0;
};

} // namespace vellum::test
