// How the sample plant behaves: its measured tags and the limits that raise alarms.
#pragma once

#include "archive/sample/sample_ids.h"
#include "platform/core/clock.h"

#include <span>

namespace vellum::sample {

// A tag has the ID of its snapshot or alarm attribute.
struct MeasuredTag
{
    AttributeID id;
    ItemID area;
    const char* tag;
    const char* name;
    const char* description;
    const char* units;
    double mean;
    double swing;
    int decimals;
    int cycleMinutes; // tags with the same cycle move together
    int setpoint = 0; // the tag whose value takes the place of the mean
};

struct LimitAlarm
{
    AttributeID id;
    ItemID area;
    const char* tag;
    const char* name;
    AttributeID watches;
    double limit; // a high limit when above the watched tag's mean, else a low one
};

std::span<const MeasuredTag> MeasuredTags();
std::span<const LimitAlarm> LimitAlarms();

// The same moment always gives the same value, so a history can be filled in at any later time.
double ValueAt(const MeasuredTag& tag, double mean, Time time);

} // namespace vellum::sample
