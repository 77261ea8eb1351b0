/*
 * Fills the controls for the snapshot display from the settings and reads them back on request.
 */
#include "client/display/settings/tag_panel.h"

#include <QCheckBox>
#include <QComboBox>

namespace vellum::client {

TagPanel::TagPanel(const DisplaySettings& settings)
{
    // The number beside each text is the period in seconds that ReadInto stores, so the two must
    // agree.
    const std::vector<ListEntry> periods = {
        {"5 Seconds", 5}, {"10 Seconds", 10}, {"20 Seconds", 20}, {"30 Seconds", 30},
        {"1 Minute", 60}, {"2 Minutes", 120}, {"5 Minutes", 300},
    };

    chkTag_View3D = AddCheckBox("Display line chart with 3D perspective.", settings.TagView3D);
    chkTag_Markers = AddCheckBox("Show marker at each snapshot data point.", settings.TagMarkers);

    BeginFrame("Periodic update: ");
    chkTag_Update = AddCheckBox("Periodically update snapshot data.", settings.TagAutoUpdate);
    // The cast gives findData the same type as the entries' data.
    cboTag_Period = AddList("Update period:", periods, static_cast<int>(settings.TagUpdatePeriod.count()));
}

void TagPanel::ReadInto(DisplaySettings& settings) const
{
    settings.TagView3D = chkTag_View3D->isChecked();
    settings.TagMarkers = chkTag_Markers->isChecked();
    settings.TagAutoUpdate = chkTag_Update->isChecked();
    // A period of 15 seconds matches no entry, so the list starts at index -1 and the 15 is kept
    // until the user picks an entry.
    if (cboTag_Period->currentIndex() >= 0)
        settings.TagUpdatePeriod = std::chrono::seconds(cboTag_Period->currentData().toInt());
}

} // namespace vellum::client
