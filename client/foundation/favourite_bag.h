// One open favourite and the bags of its attributes.
#pragma once

#include "client/foundation/attribute_bag.h"

namespace vellum::client {

// Indexes count from 1. Look-ups give null when there is no such bag, and find deleted bags like any other.
class LMRPropBag
{
public:
    // Some bag has changed parameters.
    bool Edited() const;

    LMRAttribDspBagPtr Item(int index) const { return m_items->Find(index); }
    LMRAttribDspBagPtr Item(const QString& key) const { return m_items->Find(key); }

    // Never null. The collection is shared, not copied.
    const AttributeBagsPtr& Items() const { return m_items; }
    void SetItems(AttributeBagsPtr items);

    const QRXItemPtr& Favourite() const { return m_favourite; }
    void SetFavourite(QRXItemPtr favourite) { m_favourite = std::move(favourite); }

    // Keys the bag by its attribute and returns it, even when that key is taken and the bag is therefore not added. A
    // bag without an attribute is not added either.
    LMRAttribDspBagPtr Add(const LMRAttribDspBagPtr& bag);
    void Clear() { m_items->Clear(); }

    LMRAttribDspBagPtr GetAttribBagByID(int attributeId) const;
    QRXAttributePtr GetAttribByID(int attributeId) const;
    QRXAttributePtr GetAttribByName(const QString& attributeName) const; // letter case counts

    // These raise when there is no such bag.
    void Remove(int index) { m_items->Remove(index); }
    void Remove(const QString& key) { m_items->Remove(key); }

    auto begin() const { return m_items->begin(); }
    auto end() const { return m_items->end(); }

private:
    QRXItemPtr m_favourite;
    AttributeBagsPtr m_items = std::make_shared<AttributeBags>();
};

using LMRPropBagPtr = std::shared_ptr<LMRPropBag>;

} // namespace vellum::client
