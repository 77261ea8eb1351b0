/*
 * Fills the controls for the event charts from the settings and reads them back on request.
 */
#include "client/display/settings/alarm_panel.h"

#include <QCheckBox>
#include <QRadioButton>

namespace vellum::client {

AlarmPanel::AlarmPanel(const DisplaySettings& settings)
{
    chkAlarm_View3D = AddCheckBox("Display charts with 3D perspective.", settings.AlarmView3D);

    // The frame also separates the pairs: radio buttons exclude each other only under the same
    // parent, so without it all four would form one group.
    BeginFrame("Gantt chart: ");
    optOrder = AddOption("Order by event occurrance time.", settings.GanttOrder == GanttOrder::ByTime);
    AddOption("Order by the name of the event.", settings.GanttOrder == GanttOrder::ByName);

    BeginFrame("Pareto chart: ");
    optPareto = AddOption("Display number of event occurrences.", settings.ParetoMode == ParetoMode::Counts);
    AddOption("Display event durations.", settings.ParetoMode == ParetoMode::Durations);
}

void AlarmPanel::ReadInto(DisplaySettings& settings) const
{
    settings.AlarmView3D = chkAlarm_View3D->isChecked();
    // The second button needs no pointer, as an unchecked first one stands for the other choice.
    settings.GanttOrder = optOrder->isChecked() ? GanttOrder::ByTime : GanttOrder::ByName;
    settings.ParetoMode = optPareto->isChecked() ? ParetoMode::Counts : ParetoMode::Durations;
}

} // namespace vellum::client
