// A field of a result in the type that a chart needs, so that its values can be read as they lie.
#pragma once

#include "platform/core/recordset.h"

namespace vellum::client {

// A field of that type already is shared, not copied. Otherwise a cell that cannot be converted is null, as are all
// cells of a field that does not exist.
Field AsTimes(const Recordset& result, int field);
Field AsNumbers(const Recordset& result, int field);

} // namespace vellum::client
