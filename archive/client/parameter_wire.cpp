#include "archive/client/parameter_wire.h"

#include "archive/protocol/parameter_values.h"

namespace vellum {

Variant StoredValue(const QRXParameter& parameter)
{
    const auto& value = parameter.Value();
    if (protocol::IsDateType(parameter.DataType()) && value.IsText()) {
        if (const auto time = protocol::ParseDateText(value.ToText()))
            return *time;
    }
    return value;
}

std::vector<protocol::NamedValue> StoredValues(const QRXParameters& parameters)
{
    std::vector<protocol::NamedValue> values;
    for (const auto& parameter : parameters)
        values.push_back({parameter->Name(), StoredValue(*parameter)});
    return values;
}

Variant ShownValue(const protocol::ParameterRecord& record)
{
    return record.value.Type() == Variant::Kind::Time ? protocol::FormatDateText(record.value.ToTime()) : record.value;
}

bool HasValueOf(const QRXParameter& parameter, const protocol::ParameterRecord& record)
{
    return parameter.Value() == ShownValue(record) || StoredValue(parameter) == record.value;
}

} // namespace vellum
