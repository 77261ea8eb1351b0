// Shows results in a slot's list. None raises; for a missing result pass an empty Recordset.
#pragma once

#include "platform/core/recordset.h"

namespace vellum::client {

class Slot;

void DisplayTrendList(Slot& slot, const Recordset& result);
void DisplayAlarmList(Slot& slot, const Recordset& result);

// A row for each snapshot and a column for each attribute.
void DisplaySnapshotCrossTab(Slot& slot, const Recordset& history);
// A row for each snapshot and attribute.
void DisplaySnapshotList(Slot& slot, const Recordset& history);

void DisplayRecordsetList(Slot& slot, const Recordset& result);

} // namespace vellum::client
