/*
 * Adds a value only under a name not yet taken, and hands back the new property so the caller can
 * use it.
 */
#include "client/foundation/display_properties.h"

namespace vellum::client {

LMRAttribDspPropPtr LMRAttribDspProps::Add(const QString& name, const Variant& value)
{
    if (m_properties.Contains(name))
        return nullptr;
    auto property = std::make_shared<LMRAttribDspProp>();
    property->SetName(name);
    property->SetValue(value);
    m_properties.Add(property, name);
    return property;
}

} // namespace vellum::client
