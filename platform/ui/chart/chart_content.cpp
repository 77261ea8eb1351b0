/*
 * Picks the series to draw, in order, as pointers that removing a series leaves dangling.
 */
#include "platform/ui/chart/chart_content.h"

namespace vellum {

std::vector<const ChartSeries*> ChartContent::DrawnSeries() const
{
    std::vector<const ChartSeries*> drawn;
    for (const auto& each : series) {
        if (each->active && each->Count() > 0)
            drawn.push_back(each.get());
    }
    return drawn;
}

} // namespace vellum
