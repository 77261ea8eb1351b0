// Where an axis is labelled, and with what. Labels thin out rather than overlap.
#pragma once

#include "platform/ui/chart/chart_content.h"

#include <QFontMetrics>

namespace vellum {

struct AxisTick
{
    double position = 0;
    QString label;
};

struct AxisRoom
{
    int length = 0;     // of the axis, in pixels
    int labelWidth = 0; // longer texts are shortened
    QFontMetrics metrics;
    bool oneLine = false; // there is no height for a second line of labels
};

// In ascending order. A chart without points has none.
std::vector<AxisTick> TicksFor(const ChartContent& content, AxisSide side, const AxisRoom& room);

} // namespace vellum
