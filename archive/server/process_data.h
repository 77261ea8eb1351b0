// Reads and writes the data behind attributes, after checking the caller's right to it.
#pragma once

#include "archive/server/tree_view.h"

namespace vellum::archive {

std::vector<Recordset> ReadData(Database& database, const Caller& caller, const protocol::ReadData& call);

// Adds a sample, stamped now, to the tag of a snapshot attribute.
void WriteValue(Database& database, const Caller& caller, const protocol::WriteValue& call);

} // namespace vellum::archive
