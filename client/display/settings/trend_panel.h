// The "Time-series" tab of the display settings dialog.
#pragma once

#include "client/display/settings/settings_panel.h"
#include "client/foundation/attribute_bag.h"

namespace vellum::client {

class TrendPanel : public SettingsPanel
{
public:
    TrendPanel(const DisplaySettings& settings, const AttributeBags& bags);

    void ReadInto(DisplaySettings& settings) const override;

    QLineEdit& IntervalsField() const { return *txtHistogramIntervals; }
    // Nothing unless the field holds a count that a histogram can have.
    std::optional<int> Intervals() const;

private:
    void AddScatterFrame(const DisplaySettings& settings, const std::vector<ListEntry>& series,
                         const QVariantList& requested);
    void AddHistogramFrame(const DisplaySettings& settings, std::vector<ListEntry> series);

    QCheckBox* chkLine_View3D = nullptr;
    QCheckBox* chkNormalise = nullptr;
    QComboBox* cboScatterXTag = nullptr;
    QComboBox* cboScatterYTag = nullptr;
    QComboBox* cboHistogramTag = nullptr;
    QLineEdit* txtHistogramMin = nullptr;
    QLineEdit* txtHistogramMax = nullptr;
    QLineEdit* txtHistogramIntervals = nullptr;
};

} // namespace vellum::client
