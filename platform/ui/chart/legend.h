// The legend under a chart: a colour swatch and a caption for each active series.
#pragma once

#include "platform/ui/chart/chart_content.h"

#include <QFont>
#include <QSize>

class QCPLayoutGrid;

namespace vellum {

// Adds a last row to `rows`, unless there is nothing to list. It wraps, but takes no more than a quarter of the chart's
// height: beyond that the captions are shortened.
void AddLegend(QCPLayoutGrid& rows, const ChartContent& content, const QFont& font, QSize chartSize);

} // namespace vellum
