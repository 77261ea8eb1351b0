// The named facts about an item or attribute, such as its units or its "URL".
#pragma once

#include "archive/client/fwd.h"
#include "platform/core/collection.h"
#include "platform/core/variant.h"

namespace vellum {

class QRXProperty
{
public:
    QRXProperty(QString name, Variant value);

    const QString& Name() const { return m_name; }
    const Variant& Value() const { return m_value; }

private:
    QString m_name;
    Variant m_value;
};

// Item(name) raises when the property is missing; Find(name) gives null.
using QRXProperties = Collection<QRXPropertyPtr>;

} // namespace vellum
