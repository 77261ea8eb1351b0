// Holds back the painting of a widget during a long update.
#pragma once

#include <QPointer>
#include <QWidget>

namespace vellum {

// Scopes may nest, and the widget may end before the scope does. It is repainted after the outermost one.
class UpdateLock
{
public:
    explicit UpdateLock(QWidget& widget);
    ~UpdateLock();
    Q_DISABLE_COPY_MOVE(UpdateLock)

private:
    QPointer<QWidget> m_locked; // null when an outer scope has the lock
};

} // namespace vellum
