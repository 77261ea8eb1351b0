// The charts of a result whose field 0 is the time and whose other fields hold one attribute's values each.
// None raises: what cannot be drawn is left out. The caller empties the slot first.
#pragma once

#include "platform/core/recordset.h"

namespace vellum::client {

class Slot;

inline constexpr int AllFields = -1;

// A series that already bears a field's name is used again, so an attribute keeps its colour from refresh to refresh.
void DisplayLineChart(Slot& slot, bool normalise, const Recordset& result, bool markers);

// `field` is a value field, from 1, or AllFields.
void DisplayHistogram(Slot& slot, int field, int intervals, double min, double max, const Recordset& result,
                      bool marks);

void DisplayXYChart(Slot& slot, int xField, int yField, const Recordset& result);

} // namespace vellum::client
