/*
 * Finds the bags of a favourite by attribute ID or name and files new ones under a key made from
 * the attribute's ID. The look-ups share one linear search, FindByAttribute, and those that return
 * an attribute pass its result through AttributeOf, so a missing bag comes out as null.
 */
#include "client/foundation/favourite_bag.h"

#include "archive/client/attribute.h"
#include "client/foundation/node_keys.h"

#include <algorithm>

namespace vellum::client {
namespace {

template <typename Test>
LMRAttribDspBagPtr FindByAttribute(const AttributeBags& bags, Test test)
{
    // Null entries and bags without an attribute are skipped, since the test takes a reference.
    const auto found = std::ranges::find_if(
        bags, [&](const auto& bag) { return bag && bag->DisplayAttribute() && test(*bag->DisplayAttribute()); });
    return found == bags.end() ? nullptr : *found;
}

QRXAttributePtr AttributeOf(const LMRAttribDspBagPtr& bag)
{
    return bag ? bag->DisplayAttribute() : nullptr;
}

} // namespace

bool LMRPropBag::Edited() const
{
    return std::ranges::any_of(*m_items, [](const auto& bag) { return bag && bag->ParamsChanged(); });
}

void LMRPropBag::SetItems(AttributeBagsPtr items)
{
    // Keeps m_items non-null, which the other methods rely on when they dereference it unchecked.
    m_items = items ? std::move(items) : std::make_shared<AttributeBags>();
}

LMRAttribDspBagPtr LMRPropBag::Add(const LMRAttribDspBagPtr& bag)
{
    if (const auto attribute = AttributeOf(bag)) {
        // The key is written to the bag before the look-up, so a bag refused as a duplicate
        // carries it too. Attribute 12 gives "ATTR12".
        bag->m_key = MakeKey(KeyTypeAttribute, attribute->ID());
        if (!m_items->Contains(bag->m_key))
            m_items->Add(bag, bag->m_key);
    }
    return bag;
}

LMRAttribDspBagPtr LMRPropBag::GetAttribBagByID(int attributeId) const
{
    return FindByAttribute(*m_items, [&](const QRXAttribute& attribute) { return attribute.ID() == attributeId; });
}

QRXAttributePtr LMRPropBag::GetAttribByID(int attributeId) const
{
    return AttributeOf(GetAttribBagByID(attributeId));
}

QRXAttributePtr LMRPropBag::GetAttribByName(const QString& attributeName) const
{
    return AttributeOf(
        FindByAttribute(*m_items, [&](const QRXAttribute& attribute) { return attribute.Name() == attributeName; }));
}

} // namespace vellum::client
