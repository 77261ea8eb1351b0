// What script sees of the display property bags.
#include "client/shell/script/script_classes.h"

namespace vellum {

using client::AttributeBags;
using client::LMRAttribDspBag;
using client::LMRAttribDspProp;
using client::LMRAttribDspProps;
using client::LMRPropBag;

namespace {

// Script names an entry by its position or by its key, through one argument.
template <typename Entries>
auto ItemOf(const Entries& entries, const Variant& key)
{
    // The type of the argument decides, not its content: the text "3" looks for the key "3", while
    // the number 3 asks for a position. Both overloads of Item must give types that the
    // conditional can bring together.
    return key.IsText() ? entries.Item(key.ToText()) : entries.Item(key.ToLong());
}

// Follows the same rule as ItemOf, so an entry can be removed with the argument that fetched it.
// The entries are not const here, since the collection changes.
template <typename Entries>
void RemoveFrom(Entries& entries, const Variant& key)
{
    key.IsText() ? entries.Remove(key.ToText()) : entries.Remove(key.ToLong());
}

} // namespace

// Item and Remove are bound through the helpers, because the class takes text and numbers in
// separate calls while script passes a single Variant. Edited has no setter, so script can read
// that state but not reset it. Items and Favourite can be replaced as a whole.
template <>
const ScriptClass& ScriptClassOf<LMRPropBag>()
{
    static const auto type = ScriptBinding<LMRPropBag>("LMRPropBag")
                                 .Property("Edited", &LMRPropBag::Edited)
                                 .Method("Item", &ItemOf<LMRPropBag>)
                                 .Property("Items", &LMRPropBag::Items, &LMRPropBag::SetItems)
                                 .Property("Favourite", &LMRPropBag::Favourite, &LMRPropBag::SetFavourite)
                                 .Method("Add", &LMRPropBag::Add)
                                 .Method("Clear", &LMRPropBag::Clear)
                                 .Method("GetAttribBagByID", &LMRPropBag::GetAttribBagByID)
                                 .Method("GetAttribByID", &LMRPropBag::GetAttribByID)
                                 .Method("GetAttribByName", &LMRPropBag::GetAttribByName)
                                 .Method("Remove", &RemoveFrom<LMRPropBag>)
                                 .Build();
    return type;
}

// Script knows this class as "Collection", which differs from its C++ name. It offers only Count
// and Item, so entries are not added or removed through this object.
template <>
const ScriptClass& ScriptClassOf<AttributeBags>()
{
    static const auto type = ScriptBinding<AttributeBags>("Collection")
                                 .Property("Count", &AttributeBags::Count)
                                 .Method("Item", &ItemOf<AttributeBags>)
                                 .Build();
    return type;
}

// Deleted can be set from script, and a bag so marked may stay in its collection: AttributeList,
// for one, skips such bags when it makes its rows. Key, DisplayParameters and ParamsChanged have
// getters only.
template <>
const ScriptClass& ScriptClassOf<LMRAttribDspBag>()
{
    using Bag = LMRAttribDspBag;
    static const auto type = ScriptBinding<Bag>("LMRAttribDspBag")
                                 .Property("Deleted", &Bag::Deleted, &Bag::SetDeleted)
                                 .Property("DisplayAttribute", &Bag::DisplayAttribute, &Bag::SetDisplayAttribute)
                                 .Property("DisplayParameters", &Bag::DisplayParameters)
                                 .Property("DisplayProperties", &Bag::DisplayProperties, &Bag::SetDisplayProperties)
                                 .Property("Key", &Bag::Key)
                                 .Property("ParamsChanged", &Bag::ParamsChanged)
                                 .Method("UpdateParams", &Bag::UpdateParams)
                                 .Build();
    return type;
}

// Unlike "Collection" above, this one can also be filled and emptied by script. Item and Remove
// again take either a position or a key.
template <>
const ScriptClass& ScriptClassOf<LMRAttribDspProps>()
{
    static const auto type = ScriptBinding<LMRAttribDspProps>("LMRAttribDspProps")
                                 .Property("Count", &LMRAttribDspProps::Count)
                                 .Method("Item", &ItemOf<LMRAttribDspProps>)
                                 .Method("Add", &LMRAttribDspProps::Add)
                                 .Method("Clear", &LMRAttribDspProps::Clear)
                                 .Method("Remove", &RemoveFrom<LMRAttribDspProps>)
                                 .Build();
    return type;
}

// Both members have setters, unlike those of QRXParameter, whose Name script can only read.
template <>
const ScriptClass& ScriptClassOf<LMRAttribDspProp>()
{
    static const auto type = ScriptBinding<LMRAttribDspProp>("LMRAttribDspProp")
                                 .Property("Name", &LMRAttribDspProp::Name, &LMRAttribDspProp::SetName)
                                 .Property("Value", &LMRAttribDspProp::Value, &LMRAttribDspProp::SetValue)
                                 .Build();
    return type;
}

} // namespace vellum
