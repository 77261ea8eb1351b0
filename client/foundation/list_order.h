// The order of a list's rows by one column.
#pragma once

#include "platform/core/field.h"

#include <vector>

namespace vellum::client {

// The rows' indexes in their new order. Two numbers compare by value, else two dates by time, else the texts by their
// characters, so empty cells come first. Equal values keep their order, ascending or descending.
std::vector<int> SortedRows(const Field& values, Qt::SortOrder sortOrder);

} // namespace vellum::client
