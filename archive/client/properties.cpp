#include "archive/client/properties.h"

namespace vellum {

QRXProperty::QRXProperty(QString name, Variant value)
    : m_name(std::move(name))
    , m_value(std::move(value))
{
}

} // namespace vellum
