#include "archive/client/parameters.h"

namespace vellum {

QRXParameter::QRXParameter(QString name, Variant value, AttributeDataType dataType, int index)
    : m_name(std::move(name))
    , m_value(std::move(value))
    , m_dataType(dataType)
    , m_index(index)
{
}

QRXParameterPtr QRXParameters::Add(const QString& name, const Variant& value, AttributeDataType dataType, int index)
{
    auto parameter = std::make_shared<QRXParameter>(name, value, dataType, index);
    m_parameters.Add(parameter, name);
    return parameter;
}

} // namespace vellum
