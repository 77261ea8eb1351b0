// Pop-up menus with a default entry.
#pragma once

#include <QPoint>

class QAction;
class QMenu;
class QWidget;

namespace vellum {

// Shows the menu at a point of `over`, with the default entry in bold. Returns when the menu has closed and the chosen
// action has been triggered.
void ShowPopupMenu(QMenu& menu, const QWidget& over, QPoint position, QAction* defaultEntry = nullptr);

} // namespace vellum
