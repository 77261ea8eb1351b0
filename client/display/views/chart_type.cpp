/*
 * Maps each chart type to its display text with a switch that has a case for every enumerator.
 */
#include "client/display/views/chart_type.h"

namespace vellum::client {

QString GetChartTypeName(ChartType type)
{
    switch (type) {
    case ChartType::Line:
        return QStringLiteral("Line");
    case ChartType::Histogram:
        return QStringLiteral("Histogram");
    case ChartType::XY:
        return QStringLiteral("X-Y");
    case ChartType::DataList:
        return QStringLiteral("Data list");
    case ChartType::Gantt:
        return QStringLiteral("Gantt");
    case ChartType::Pareto:
        return QStringLiteral("Pareto");
    case ChartType::CrossTab:
        return QStringLiteral("Cross Tab");
    }
    // Reached by a number cast to ChartType that matches no enumerator, such as 7.
    return {};
}

} // namespace vellum::client
