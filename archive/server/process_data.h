// Reads and writes the data behind attributes, after checking the caller's right to it.
#pragma once

#include "archive/server/capacity.h"
#include "archive/server/tree_view.h"

namespace vellum::archive {

// Spends a cell of `cells` on every value that it reads. Stops, raising, once `callerGone` says that nobody waits for
// the answer.
std::vector<Recordset> ReadData(
    Database& database, const Caller& caller, const protocol::ReadData& call, CellBudget::Reservation& cells,
    const std::function<bool()>& callerGone = [] { return false; });

// What a call whose caller has gone raises.
Error CallerGone();

// The cells that ReadData spends, but for what a merge adds. Raises as ReadData does for what may not be read.
qint64 CountData(Database& database, const Caller& caller, const protocol::ReadData& call);

// Adds a sample, stamped now, to the tag of a snapshot attribute.
void WriteValue(Database& database, const Caller& caller, const protocol::WriteValue& call);

} // namespace vellum::archive
