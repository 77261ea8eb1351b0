// What the tree's menu and the save dialog ask and say when they create a group.
#pragma once

#include <QString>

class QWidget;

namespace vellum::client {

// Empty when the user cancels.
QString AskNewGroupName(QWidget* owner);

void ReportNewGroupFailure(QWidget* owner, const QString& reason);

} // namespace vellum::client
