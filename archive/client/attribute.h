// An attribute names data in the archive: a tag, a trend, an alarm history, a record set, a report or a link.
#pragma once

#include "archive/client/element.h"
#include "archive/client/parameters.h"

#include <limits>

namespace vellum {

namespace protocol {
struct AttributeDraft;
}

class QRXAttribute : public QRXElement
{
public:
    QRXAttribute(const std::weak_ptr<ArchiveSession>& session, std::weak_ptr<QRXItem> owner);

    AttributeDataFormat DataFormat() const;
    AttributeDataType DataType() const;
    QRXItemPtr OwnerItem() const; // null once neither the connection nor anyone else holds the item
    const QRXAttributeParameters& Parameters() const;

    // The name under which results carry the attribute; its name until it is set, and again after a rename.
    QString Alias() const;
    void SetAlias(const QString& alias);

    QString LocationPath() const override; // of a favourite's copy: where its source lies
    bool Edited() const override;
    void Refresh() override;
    // False when the name is taken. Raises when a right is missing or the archive cannot be reached.
    bool Save();
    // Writes to the tag behind a snapshot attribute. Raises when that is refused.
    void WriteValue(const Variant& value);

private:
    friend class QRXAttributes;

    bool Adopt(const protocol::AttributeRecord& record);
    void AdoptParameters(const std::vector<protocol::ParameterRecord>& stored);
    bool ContentEdited() const;
    void DiscardEdits();
    protocol::AttributeDraft Draft() const;
    void MarkParametersStored();
    QRXAttributePtr CopyFor(const QRXItemPtr& favourite) const;

    std::weak_ptr<QRXItem> m_owner;
    AttributeDataFormat m_format = AttributeDataFormat::Unknown;
    AttributeDataType m_dataType = AttributeDataType::Unknown;
    std::vector<protocol::ParameterRecord> m_storedParameters;
    QRXParameters m_parameters;
    QString m_alias;
    QString m_aliasedName;
    std::ptrdiff_t m_placeBeforeRemoval = std::numeric_limits<std::ptrdiff_t>::max();
};

class QRXAttributes
{
public:
    explicit QRXAttributes(QRXItem& owner);
    Q_DISABLE_COPY_MOVE(QRXAttributes)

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

private:
    friend class QRXItem;

    // Keeps unsaved additions, removals and edited copies. True when anything differs from what the archive held
    // before.
    bool Adopt(const std::vector<protocol::AttributeRecord>& records, TreeChanges& changes);
    bool Edited() const;
    void DiscardEdits();
    std::vector<protocol::AttributeDraft> Drafts() const;
    void MarkParametersStored();

    QRXItem& m_owner;
    std::vector<QRXAttributePtr> m_stored;
    std::vector<QRXAttributePtr> m_attributes;
};

} // namespace vellum
