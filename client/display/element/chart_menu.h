// The drop-down menu of the trend, event or snapshot button.
#pragma once

#include "client/display/element/display_kind.h"

#include <QMenu>

namespace vellum::client {

class Slot;

// It prints and copies the slot's chart by itself, and reports the other choices.
class ChartMenu : public QMenu
{
    Q_OBJECT

public:
    ChartMenu(const KindInfo& kind, const DisplaySettings& settings, Slot& slot, QWidget* parent);

signals:
    void ChartTypeChosen(vellum::client::ChartType type);
    void ClearChosen();
    void SettingsChosen();
};

} // namespace vellum::client
