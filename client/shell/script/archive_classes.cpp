// What script sees of the objects that the controls take and hand out: enough to connect a Tree and read its events.
#include "archive/client/connection.h"
#include "client/shell/script/script_classes.h"

namespace vellum {

namespace {

// The common start of the item and attribute bindings. The three properties have getters only, so
// script can read but not set them. Build is left to the caller, who first adds the members of its
// own class.
template <typename Element>
ScriptBinding<Element> ElementBinding(const QString& name)
{
    return ScriptBinding<Element>(name)
        .Property("ID", &Element::ID)
        .Property("Name", &Element::Name)
        .Property("Description", &Element::Description);
}

} // namespace

// The binding is a static, built on the first call and kept from then on, so the returned
// reference stays valid. The other specialisations follow the same pattern.
template <>
const ScriptClass& ScriptClassOf<QRXConnection>()
{
    // A member pointer carries no default arguments, so the value for Connect's time-out is stated
    // in the binding.
    static const auto type = ScriptBinding<QRXConnection>("QRXConnection")
                                 .Property("UseHTTP", &QRXConnection::UseHTTP, &QRXConnection::SetUseHTTP)
                                 .Property("State", &QRXConnection::State)
                                 .Method("Connect", &QRXConnection::Connect, {30000})
                                 .Method("Disconnect", &QRXConnection::Disconnect)
                                 .Build();
    return type;
}

template <>
const ScriptClass& ScriptClassOf<QRXItem>()
{
    static const auto type = ElementBinding<QRXItem>("QRXItem").Property("IsGroup", &QRXItem::IsGroup).Build();
    return type;
}

template <>
const ScriptClass& ScriptClassOf<QRXAttribute>()
{
    static const auto type = ElementBinding<QRXAttribute>("QRXAttribute")
                                 .Property("DataFormat", &QRXAttribute::DataFormat)
                                 .Property("OwnerItem", &QRXAttribute::OwnerItem)
                                 .Build();
    return type;
}

// Script can count and fetch parameters but not add or remove them.
template <>
const ScriptClass& ScriptClassOf<QRXParameters>()
{
    static const auto type = ScriptBinding<QRXParameters>("QRXParameters")
                                 .Property("Count", &QRXParameters::Count)
                                 .Method("Item", &QRXParameters::Item)
                                 .Build();
    return type;
}

// Value has a setter and Name has none, so script can change what a parameter holds but not what
// it is called.
template <>
const ScriptClass& ScriptClassOf<QRXParameter>()
{
    static const auto type = ScriptBinding<QRXParameter>("QRXParameter")
                                 .Property("Name", &QRXParameter::Name)
                                 .Property("Value", &QRXParameter::Value, &QRXParameter::SetValue)
                                 .Build();
    return type;
}

template <>
const ScriptClass& ScriptClassOf<Recordset>()
{
    // Gives script one cell by row and field name. Rows count from 0: with three records, rows 0
    // to 2 pass, while -1 and 3 raise OutOfRange before the field is looked up.
    const auto value = [](const Recordset& records, int row, const QString& fieldName) {
        if (row < 0 || row >= records.RecordCount())
            throw Error(ErrorCode::OutOfRange);
        return records.FieldAt(records.IndexOf(fieldName)).Value(row);
    };
    // The lambda captures nothing, so the static binding that keeps it holds no reference to this
    // call's stack.
    static const auto type = ScriptBinding<Recordset>("Recordset")
                                 .Property("RecordCount", &Recordset::RecordCount)
                                 .Method("Value", value)
                                 .Build();
    return type;
}

} // namespace vellum
