// The persisted properties of a control, by names whose letter case does not matter.
#pragma once

#include "platform/core/variant.h"

#include <QHash>

namespace vellum {

class PropertyBag
{
public:
    int Count() const { return static_cast<int>(m_values.size()); }
    bool Contains(const QString& name) const;

    Variant ReadProperty(const QString& name, const Variant& defaultValue = {}) const;

    // A page stores every value as text. These give the default also for a value that cannot be converted.
    QString ReadText(const QString& name, const QString& defaultValue = {}) const;
    bool ReadBoolean(const QString& name, bool defaultValue) const;
    int ReadLong(const QString& name, int defaultValue) const;

    // A value that equals the default is not stored.
    void WriteProperty(const QString& name, const Variant& value, const Variant& defaultValue = {});

private:
    QHash<QString, Variant> m_values;
};

} // namespace vellum
