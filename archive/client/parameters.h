// The request parameters of an attribute, such as the start and the end of a trend.
#pragma once

#include "archive/client/fwd.h"
#include "platform/core/collection.h"
#include "platform/core/variant.h"

namespace vellum {

class QRXParameter
{
public:
    QRXParameter(QString name, Variant value, AttributeDataType dataType, int index);

    const QString& Name() const { return m_name; }
    AttributeDataType DataType() const { return m_dataType; }
    int Index() const { return m_index; } // from 1
    const Variant& Value() const { return m_value; }
    void SetValue(Variant value) { m_value = std::move(value); }

private:
    QString m_name;
    Variant m_value;
    AttributeDataType m_dataType;
    int m_index;
};

class QRXParameters
{
public:
    int Count() const { return m_parameters.Count(); }
    QRXParameterPtr Item(const QString& name) const { return m_parameters.Item(name); } // raises when missing
    QRXParameterPtr Find(const QString& name) const { return m_parameters.Find(name); } // null when missing

    // Raises when the name is taken.
    QRXParameterPtr Add(const QString& name, const Variant& value, AttributeDataType dataType, int index);

    auto begin() const { return m_parameters.begin(); }
    auto end() const { return m_parameters.end(); }

private:
    Collection<QRXParameterPtr> m_parameters;
};

using QRXAttributeParameters = QRXParameters;

} // namespace vellum
