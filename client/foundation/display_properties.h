// The named values that the display computed for an attribute, such as its "Mean". They are never stored.
#pragma once

#include "platform/core/collection.h"
#include "platform/core/variant.h"

namespace vellum::client {

class LMRAttribDspProp
{
public:
    const QString& Name() const { return m_name; }
    void SetName(QString name) { m_name = std::move(name); }
    const Variant& Value() const { return m_value; }
    void SetValue(Variant value) { m_value = std::move(value); }

private:
    QString m_name;
    Variant m_value;
};

using LMRAttribDspPropPtr = std::shared_ptr<LMRAttribDspProp>;

// In the order of addition. Indexes count from 1, and the letter case of names does not matter.
class LMRAttribDspProps
{
public:
    int Count() const { return m_properties.Count(); }

    // Null when there is none.
    LMRAttribDspPropPtr Item(int index) const { return m_properties.Find(index); }
    LMRAttribDspPropPtr Item(const QString& name) const { return m_properties.Find(name); }

    // Null, and nothing changes, when the name is taken.
    LMRAttribDspPropPtr Add(const QString& name, const Variant& value);
    void Clear() { m_properties.Clear(); }

    // These raise when there is none.
    void Remove(int index) { m_properties.Remove(index); }
    void Remove(const QString& name) { m_properties.Remove(name); }

    auto begin() const { return m_properties.begin(); }
    auto end() const { return m_properties.end(); }

private:
    Collection<LMRAttribDspPropPtr> m_properties;
};

using LMRAttribDspPropsPtr = std::shared_ptr<LMRAttribDspProps>;

} // namespace vellum::client
