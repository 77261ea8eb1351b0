// What the user sees of the archive's codes, and the tests of masks and ranges.
#pragma once

#include "archive/protocol/codes.h"
#include "platform/core/variant.h"

namespace vellum::client {

QString GetDataFormatName(AttributeDataFormat dataFormat);
QString GetDataTypeName(AttributeDataType dataType);

// An icon ID other than 0 as it is. Otherwise the format's key in DisplayTypeImages() as text, Empty for multi-value
// data, and 0 for an unknown format.
Variant Get_ICON_ID(int iconId, AttributeDataFormat dataFormat);

// True when any bit of `flag` is set.
constexpr bool IsFlagSet(int value, int flag)
{
    return (value & flag) != 0;
}

constexpr bool IsInRange(double x, double lo, double hi)
{
    return lo <= x && x <= hi;
}

} // namespace vellum::client
