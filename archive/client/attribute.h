// An attribute names data in the archive: a tag, a trend, an alarm history, a record set, a report or a link.
#pragma once

#include "archive/client/element.h"
#include "archive/client/parameters.h"

namespace vellum {

class QRXAttribute : public QRXElement
{
public:
    AttributeDataFormat DataFormat() const;
    AttributeDataType DataType() const;
    QRXItemPtr OwnerItem() const;
    const QRXAttributeParameters& Parameters() const;

    // The name under which results carry the attribute; its name until it is set.
    QString Alias() const;
    void SetAlias(const QString& alias);

    void Refresh() override;
    // False when the name is taken. Raises when a right is missing or the archive cannot be reached.
    bool Save();
    // Writes to the tag behind a snapshot attribute. Raises when that is refused.
    void WriteValue(const Variant& value);
};

class QRXAttributes
{
public:
    int Count() const;
    QRXAttributePtr Item(int attributeId) const;     // null when absent
    QRXAttributePtr ItemByID(int attributeId) const; // the same
    QRXAttributePtr ItemByIndex(int index) const;    // from 1; null when there are fewer

    // Gives `item` its own copy of `source`: the same ID and data rights, its own name, description and parameters.
    // Empty texts keep the source's. When the item has that ID already, the answer is that attribute. When `source` is
    // a copy that was removed from this item, that very object is put back as it was.
    QRXAttributePtr Add(const QRXAttributePtr& source, const QRXItemPtr& item, const QString& name = {},
                        const QString& description = {});
    // Harmless when absent.
    void Remove(int attributeId);

    std::vector<QRXAttributePtr>::const_iterator begin() const;
    std::vector<QRXAttributePtr>::const_iterator end() const;
};

} // namespace vellum
