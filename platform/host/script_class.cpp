/*
 * Looks a member up by name in the table of the object's class and runs its body on the target, so
 * a name outside the table ends in an error.
 */
#include "platform/host/script_class.h"

#include "platform/core/error.h"

#include <algorithm>

namespace vellum {

namespace {

const ScriptMember& MemberOf(const ScriptObject& object, const QString& name)
{
    // Tested first, since a default-made object has no type either and the lookup below reads
    // through it.
    if (!object.target)
        throw Error(ErrorCode::ObjectNotSet);
    const auto& members = object.type->members;
    const auto member = std::ranges::find(members, name, &ScriptMember::name);
    if (member == members.end())
        throw Error(ErrorCode::InvalidArgument, QString("%1 has no member '%2'.").arg(object.type->name, name));
    return *member;
}

} // namespace

ScriptValue ScriptObject::Call(const QString& member, const ScriptArguments& arguments) const
{
    return MemberOf(*this, member).call(target.get(), arguments);
}

ScriptValue ScriptObject::Call(const QString& member) const
{
    return Call(member, {});
}

void ScriptObject::Set(const QString& property, const ScriptValue& value) const
{
    const auto& member = MemberOf(*this, property);
    if (!member.set)
        throw Error(ErrorCode::InvalidArgument, QString("%1.%2 cannot be set.").arg(type->name, property));
    // The value travels as a list of one, which is the count that a bound setter expects.
    member.set(target.get(), {value});
}

} // namespace vellum
