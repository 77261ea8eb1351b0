// Which values a tag of each data type holds.
#pragma once

#include "archive/protocol/codes.h"
#include "platform/core/field.h"

namespace vellum::protocol {

FieldType FieldTypeOf(AttributeDataType type);

// Texts are read in the user's locale. Raises BadRequest for a value that the type cannot hold.
Variant ToTagValue(const Variant& value, AttributeDataType type);

} // namespace vellum::protocol
