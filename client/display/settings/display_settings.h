// How one display element shows its data. The settings last as long as the element and are never saved.
#pragma once

#include "client/display/views/chart_type.h"

#include <chrono>
#include <optional>

namespace vellum::client {

// The ID of the attribute that a chart is to show. Its place in a result shifts as attributes come and go.
using SeriesChoice = std::optional<int>;

struct DisplaySettings
{
    bool TrendDisplayVisible = false;
    ChartType TrendChartType = ChartType::Line;
    bool TrendView3D = false;
    bool TrendNormalise = false;
    SeriesChoice HistogramSeries; // none: all attributes
    int HistogramIntervals = 100;
    double HistogramMinimum = 0;
    double HistogramMaximum = 100;
    SeriesChoice ScatterXSeries; // none: the first X-Y chart chooses
    SeriesChoice ScatterYSeries;

    bool AlarmDisplayVisible = false;
    ChartType AlarmChartType = ChartType::Gantt;
    bool AlarmView3D = false;
    client::GanttOrder GanttOrder = client::GanttOrder::ByTime;
    client::ParetoMode ParetoMode = client::ParetoMode::Counts;

    bool TagDisplayVisible = false;
    ChartType TagChartType = ChartType::CrossTab;
    bool TagView3D = false;
    bool TagMarkers = true;
    bool TagAutoUpdate = false;
    std::chrono::seconds TagUpdatePeriod{10};
};

} // namespace vellum::client
