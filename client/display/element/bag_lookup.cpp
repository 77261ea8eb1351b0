/*
 * Searches over the bags run through FirstBag, which makes sure that a bag has an attribute before
 * it runs the caller's test. The tests by ID and by name can therefore use the attribute
 * unchecked. AnyLeft and AnyReadable are the same search, with the bag found compared to null.
 */
#include "client/display/element/bag_lookup.h"

#include "archive/client/attribute.h"

#include <algorithm>

namespace vellum::client {

namespace {

template <typename Test>
LMRAttribDspBagPtr FirstBag(const AttributeBags& bags, Test matches)
{
    const auto found =
        std::ranges::find_if(bags, [&](const auto& bag) { return bag->DisplayAttribute() && matches(*bag); });
    return found == bags.end() ? nullptr : *found;
}

bool IsReadable(const LMRAttribDspBag& bag)
{
    // Checks the attribute itself, because IsRequested also comes here without passing through
    // FirstBag. The rights are a set of bits, so others beside Read make no difference.
    return bag.DisplayAttribute() && (bag.DisplayAttribute()->AccessRights() & RightRead);
}

} // namespace

LMRAttribDspBagPtr FindAttribBagByID(const AttributeBags& bags, int attributeId)
{
    return FirstBag(bags, [&](const auto& bag) { return bag.DisplayAttribute()->ID() == attributeId; });
}

LMRAttribDspBagPtr FindAttribBagByName(const AttributeBags& bags, const QString& name)
{
    return FirstBag(bags, [&](const auto& bag) { return bag.DisplayAttribute()->Name() == name; });
}

AttributeDataFormat DataFormatOf(const LMRAttribDspBag& bag)
{
    return bag.DisplayAttribute() ? bag.DisplayAttribute()->DataFormat() : AttributeDataFormat::Unknown;
}

bool IsRequested(const LMRAttribDspBag& bag)
{
    return IsReadable(bag) && !bag.Deleted();
}

bool AnyLeft(const AttributeBags& bags, AttributeDataFormat format)
{
    // Asked for Unknown, this still passes over bags without an attribute, as FirstBag drops them
    // first.
    return FirstBag(bags, [&](const auto& bag) { return DataFormatOf(bag) == format && !bag.Deleted(); }) != nullptr;
}

bool AnyReadable(const AttributeBags& bags, AttributeDataFormat format)
{
    return FirstBag(bags, [&](const auto& bag) { return DataFormatOf(bag) == format && IsReadable(bag); }) != nullptr;
}

} // namespace vellum::client
