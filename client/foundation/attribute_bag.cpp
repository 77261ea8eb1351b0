/*
 * Keeps an attribute's own request parameters apart from the working copy that is edited.
 * SetDisplayAttribute fills the copy, ParamsChanged compares the two by name, and UpdateParams
 * writes the copy back.
 */
#include "client/foundation/attribute_bag.h"

#include "archive/client/attribute.h"

#include <algorithm>

namespace vellum::client {

void LMRAttribDspBag::SetDisplayAttribute(QRXAttributePtr attribute)
{
    m_attribute = std::move(attribute);
    // An attribute without parameters leaves the earlier working copy in place, whereas a null
    // attribute empties it.
    if (m_attribute && m_attribute->Parameters().Count() == 0)
        return;
    // A new set replaces the old one, so whoever still holds the old pointer keeps the old values.
    m_parameters = std::make_shared<QRXParameters>();
    if (!m_attribute)
        return;
    for (const auto& parameter : m_attribute->Parameters())
        m_parameters->Add(parameter->Name(), parameter->Value(), parameter->DataType(), parameter->Index());
}

void LMRAttribDspBag::SetDisplayProperties(LMRAttribDspPropsPtr properties)
{
    m_properties = properties ? std::move(properties) : std::make_shared<LMRAttribDspProps>();
}

bool LMRAttribDspBag::ParamsChanged() const
{
    if (m_deleted || !m_attribute)
        return false;
    return std::ranges::any_of(m_attribute->Parameters(), [this](const QRXParameterPtr& own) {
        // A parameter that the working copy lacks counts as unchanged.
        const auto working = m_parameters->Find(own->Name());
        return working && Differ(working->Value(), own->Value());
    });
}

bool LMRAttribDspBag::UpdateParams()
{
    if (!m_attribute)
        return false;
    for (const auto& own : m_attribute->Parameters()) {
        if (const auto working = m_parameters->Find(own->Name()))
            own->SetValue(working->Value());
    }
    return true;
}

} // namespace vellum::client
