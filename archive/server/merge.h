// Joins the results of several attributes into one record set.
#pragma once

#include "archive/server/column_builder.h"
#include "platform/core/recordset.h"

namespace vellum::archive {

// Each part is ascending times and their values. The result has a row for every time in any part, and a field for each
// part that is null where the part has no value.
Recordset MergeValues(const std::vector<Recordset>& parts, CellBudget::Reservation& cells);

// The parts' rows together, in the order in which they became active.
Recordset MergeEvents(const std::vector<Recordset>& parts);

} // namespace vellum::archive
