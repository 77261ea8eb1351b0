// The "Historical event" tab of the display settings dialog.
#pragma once

#include "client/display/settings/settings_panel.h"

namespace vellum::client {

class AlarmPanel : public SettingsPanel
{
public:
    explicit AlarmPanel(const DisplaySettings& settings);

    void ReadInto(DisplaySettings& settings) const override;

private:
    QCheckBox* chkAlarm_View3D = nullptr;
    QRadioButton* optOrder = nullptr; // the first of each pair
    QRadioButton* optPareto = nullptr;
};

} // namespace vellum::client
