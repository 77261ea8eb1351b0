// The forms in which a slot can show its data, and the choices that go with them.
#pragma once

#include <QString>

namespace vellum::client {

enum class ChartType { Line = 0, Histogram = 1, XY = 2, DataList = 3, Gantt = 4, Pareto = 5, CrossTab = 6 };

enum class GanttOrder { ByTime = 0, ByName = 1 };
enum class ParetoMode { Counts = 0, Durations = 1 };

// Empty for a value that is no chart type.
QString GetChartTypeName(ChartType type);

} // namespace vellum::client
