/*
 * Keeps values in a hash under case-folded names, so "Width" and "WIDTH" reach the same entry. The
 * typed readers go through ReadProperty and convert what it returns, so a missing name yields the
 * default.
 */
#include "platform/ui/property_bag.h"

#include "platform/core/error.h"

namespace vellum {

bool PropertyBag::Contains(const QString& name) const
{
    return m_values.contains(name.toCaseFolded());
}

Variant PropertyBag::ReadProperty(const QString& name, const Variant& defaultValue) const
{
    return m_values.value(name.toCaseFolded(), defaultValue);
}

QString PropertyBag::ReadText(const QString& name, const QString& defaultValue) const
{
    return ReadProperty(name, defaultValue).ToText();
}

bool PropertyBag::ReadBoolean(const QString& name, bool defaultValue) const
{
    return OrNothing([&] { return std::optional(ReadProperty(name, defaultValue).ToBoolean()); })
        .value_or(defaultValue);
}

int PropertyBag::ReadLong(const QString& name, int defaultValue) const
{
    return OrNothing([&] { return std::optional(ReadProperty(name, defaultValue).ToLong()); }).value_or(defaultValue);
}

void PropertyBag::WriteProperty(const QString& name, const Variant& value, const Variant& defaultValue)
{
    // Removing also drops an earlier value. Reader and writer must agree on the default: 5 written
    // with default 5 reads back as 0 under default 0.
    if (value == defaultValue)
        m_values.remove(name.toCaseFolded());
    else
        m_values.insert(name.toCaseFolded(), value);
}

} // namespace vellum
