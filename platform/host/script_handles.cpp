/*
 * Translates between script values and JSON, and keeps the table of objects that the page refers
 * to by number. Encoding an object enters it in the table if it is not there yet, so sending a
 * result or an event argument keeps that object alive until it is removed or the table goes.
 * Decoding only looks handles up, and one entry that does not fit raises for the whole list.
 */
#include "platform/host/script_handles.h"

#include "platform/core/error.h"

namespace vellum {

QJsonObject DescribeClass(const ScriptClass& type)
{
    QJsonArray methods;
    QJsonArray properties;
    for (const auto& member : type.members)
        (member.kind == ScriptMember::Kind::Method ? methods : properties).append(member.name);
    return {{"methods", methods}, {"properties", properties}};
}

ScriptObject ScriptHandles::Object(int handle) const
{
    if (!Contains(handle))
        throw Error(ErrorCode::ObjectNotSet, "The object could not be created, or has ended.");
    // The copy shares ownership, so the object outlasts a call on it even if its handle is removed
    // meanwhile.
    return m_objects.value(handle);
}

QJsonValue ScriptHandles::Encode(const ScriptValue& value)
{
    if (const auto& object = value.object; object.type) {
        if (!object.target)
            return QJsonValue::Null;
        return QJsonObject{{"handle", HandleOf(object)}, {"members", DescribeClass(*object.type)}};
    }
    switch (value.plain.Type()) {
    case Variant::Kind::Empty:
        // DecodeOne reads the same empty object back as an empty value.
        return QJsonObject(); // JSON has no undefined
    case Variant::Kind::Null:
    case Variant::Kind::Object:
        return QJsonValue::Null;
    case Variant::Kind::Boolean:
        return value.plain.ToBoolean();
    case Variant::Kind::Integer:
    case Variant::Kind::Number:
        return value.plain.ToDouble();
    case Variant::Kind::Text:
    // A time leaves as text, and comes back from the page as text too.
    case Variant::Kind::Time:
        break;
    }
    return value.plain.ToText();
}

QJsonArray ScriptHandles::Encode(const ScriptArguments& values)
{
    QJsonArray encoded;
    for (const auto& value : values)
        encoded.append(Encode(value));
    return encoded;
}

ScriptArguments ScriptHandles::Decode(const QJsonArray& values) const
{
    ScriptArguments decoded;
    for (const auto& value : values)
        decoded.push_back(DecodeOne(value));
    return decoded;
}

int ScriptHandles::HandleOf(const ScriptObject& object)
{
    for (auto known = m_objects.cbegin(); known != m_objects.cend(); ++known) {
        // An object already in the table keeps its number, so one that the page created goes back
        // under its own positive handle.
        if (known->target == object.target && known->type == object.type)
            return known.key();
    }
    // The first object handed out gets -1 and the next -2. The counter only falls, so a removed
    // handle is not given out again.
    Add(--m_lastHandedOut, object);
    return m_lastHandedOut;
}

ScriptValue ScriptHandles::DecodeOne(const QJsonValue& value) const
{
    if (value.isNull())
        return {Variant::Null()};
    if (value.isBool())
        return {value.toBool()};
    if (value.isDouble())
        return {value.toDouble()};
    if (value.isString())
        return {value.toString()};
    // Must come before the handle test, which an empty object would fail and so raise.
    if (value == QJsonObject())
        return {};
    // A fraction such as 1.5 is read as 0, a number that no object gets, so Object raises.
    if (value["handle"].isDouble())
        return {{}, Object(value["handle"].toInt())};
    throw Error(ErrorCode::TypeMismatch);
}

} // namespace vellum
