// The rule of trees and lists in which one row is selected at a time.
#pragma once

#include <QEvent>
#include <QItemSelectionModel>

namespace vellum {

// Only a press or a key moves the selection, since only those are reported as a click, and neither takes it away. Qt
// would also select the row under a release, and deselect on Ctrl and a click.
inline QItemSelectionModel::SelectionFlags SingleSelectionCommand(QItemSelectionModel::SelectionFlags command,
                                                                  const QEvent* event)
{
    const bool release = event && event->type() == QEvent::MouseButtonRelease;
    return release || command.testFlag(QItemSelectionModel::Deselect) ? QItemSelectionModel::NoUpdate : command;
}

} // namespace vellum
