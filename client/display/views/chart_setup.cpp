/*
 * Supplies the chart views with series colours and with axes reset for a new kind of data. A
 * colour is either looked up by number in a fixed palette or searched for among those the chart
 * does not use yet. The axis functions assign a whole new axis instead of changing single members.
 */
#include "client/display/views/chart_setup.h"

#include "client/foundation/locale_text.h"

#include <array>

namespace vellum::client {

namespace {

constexpr std::array<QColor, 14> Palette = {{{0, 255, 0},
                                             {255, 0, 0},
                                             {0, 0, 255},
                                             {0, 0, 0},
                                             {255, 0, 255},
                                             {192, 192, 192},
                                             {0, 255, 255},
                                             {255, 255, 0},
                                             {0, 192, 0},
                                             {192, 0, 0},
                                             {0, 0, 192},
                                             {0, 192, 64},
                                             {192, 192, 0},
                                             {192, 192, 0}}};
constexpr int DistinctColours = 13; // the last entry repeats the one before it

} // namespace

QColor GetSeriesColour(int index)
{
    return index >= 0 && index < std::ssize(Palette) ? Palette[index] : QColor(Qt::black);
}

QColor FreeSeriesColour(const Chart& chart, int index)
{
    // The search stops before the repeated last entry. With index 11 it tries entries 11 and 12;
    // from 13 on the loop does not run and the chart picks the colour.
    for (; index < DistinctColours; ++index) {
        if (chart.IsColourFree(GetSeriesColour(index)))
            return GetSeriesColour(index);
    }
    return chart.NextFreeColour();
}

void ShowNumbers(ChartAxis& axis, const QString& title, double increment)
{
    // The new value is complete before it is assigned, so fixedRange is still read from the old
    // axis. Members not named here fall back to their defaults.
    axis = {.title = title, .increment = increment, .fixedRange = axis.fixedRange};
}

void ShowTimes(ChartAxis& axis)
{
    axis = {.title = QStringLiteral("Time/Date"),
            .datePattern = GetDefaultDateTimeFormat(true),
            .fixedRange = axis.fixedRange};
}

void ShowTexts(ChartAxis& axis, const QString& title)
{
    axis = {.title = title, .labels = AxisLabels::Texts, .fixedRange = axis.fixedRange};
}

ChartSeries* FindSeriesByTitle(Chart& chart, const QString& title)
{
    // The comparison is case-sensitive, and the result points at the chart's own series, so a
    // caller can extend it in place.
    for (int index = 0; index < chart.SeriesCount(); ++index) {
        if (chart.Series(index).title == title)
            return &chart.Series(index);
    }
    return nullptr;
}

} // namespace vellum::client
