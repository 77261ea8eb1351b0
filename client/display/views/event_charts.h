// The charts of an event result: the tag, then the times at which it became active, ended and was acknowledged.
// None raises: what cannot be drawn is left out. The caller empties the slot first.
#pragma once

#include "client/display/views/chart_type.h"
#include "platform/core/recordset.h"

namespace vellum::client {

class Slot;

void DisplayAlarmGantt(Slot& slot, GanttOrder order, const Recordset& result);

// Draws the counts and the durations; SetParetoMode then picks the one to show.
void DisplayAlarmPareto(Slot& slot, const Recordset& result);
void SetParetoMode(Slot& slot, ParetoMode mode);

} // namespace vellum::client
