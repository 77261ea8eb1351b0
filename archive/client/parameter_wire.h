// Parameters hold dates as text in the user's locale and zone; the wire and the store hold them in UTC.
#pragma once

#include "archive/client/parameters.h"
#include "archive/protocol/records.h"

namespace vellum {

Variant StoredValue(const QRXParameter& parameter);
std::vector<protocol::NamedValue> StoredValues(const QRXParameters& parameters);
Variant ShownValue(const protocol::ParameterRecord& record);

// True however the value is written, as long as it means what the record says.
bool HasValueOf(const QRXParameter& parameter, const protocol::ParameterRecord& record);

} // namespace vellum
