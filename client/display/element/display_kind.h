// The three kinds of data that have a fixed slot, a toolbar button and a choice of chart types.
#pragma once

#include "archive/protocol/codes.h"
#include "client/display/settings/display_settings.h"

#include <array>

namespace vellum::client {

enum class DisplayKind { All = 0, Trend = 1, Event = 2, Snapshot = 3 };

struct KindInfo
{
    DisplayKind kind;
    int slot;
    AttributeDataFormat format; // of the attributes that bring the kind on display
    const char* button;
    const char* caption;
    bool DisplaySettings::*visible;
    ChartType DisplaySettings::*chartType;
    bool DisplaySettings::*view3D;

    // The kind is shown, and `filter` names it or all kinds.
    bool TakesPart(DisplayKind filter, const DisplaySettings& settings) const
    {
        return settings.*visible && (filter == DisplayKind::All || filter == kind);
    }
};

// In the order of their slots.
inline constexpr std::array<KindInfo, 3> DisplayKinds{{
    {DisplayKind::Trend, 0, AttributeDataFormat::TimeSeries, "Trend", "Time-series data",
     &DisplaySettings::TrendDisplayVisible, &DisplaySettings::TrendChartType, &DisplaySettings::TrendView3D},
    {DisplayKind::Event, 1, AttributeDataFormat::TramelAlarm, "Alarm", "Event data",
     &DisplaySettings::AlarmDisplayVisible, &DisplaySettings::AlarmChartType, &DisplaySettings::AlarmView3D},
    {DisplayKind::Snapshot, 2, AttributeDataFormat::SingleValue, "Tag", "Snapshot data",
     &DisplaySettings::TagDisplayVisible, &DisplaySettings::TagChartType, &DisplaySettings::TagView3D},
}};

inline constexpr const KindInfo& TrendKind = DisplayKinds[0];
inline constexpr const KindInfo& EventKind = DisplayKinds[1];
inline constexpr const KindInfo& SnapshotKind = DisplayKinds[2];

} // namespace vellum::client
