// The "Snapshot" tab of the display settings dialog.
#pragma once

#include "client/display/settings/settings_panel.h"

namespace vellum::client {

class TagPanel : public SettingsPanel
{
public:
    explicit TagPanel(const DisplaySettings& settings);

    void ReadInto(DisplaySettings& settings) const override;

private:
    QCheckBox* chkTag_View3D = nullptr;
    QCheckBox* chkTag_Markers = nullptr;
    QCheckBox* chkTag_Update = nullptr;
    QComboBox* cboTag_Period = nullptr;
};

} // namespace vellum::client
