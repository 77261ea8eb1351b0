// Values on their way to and from a page. Objects stay here, and the page knows each by a handle.
#pragma once

#include "platform/host/script_class.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

namespace vellum {

// The names of a class's methods and properties, from which the page builds its stand-ins.
QJsonObject DescribeClass(const ScriptClass& type);

class ScriptHandles
{
public:
    // The page numbers its own elements from 1 upwards; objects that are handed to it count downwards.
    void Add(int handle, const ScriptObject& object) { m_objects.insert(handle, object); }
    void Remove(int handle) { m_objects.remove(handle); }
    bool Contains(int handle) const { return m_objects.contains(handle); }
    ScriptObject Object(int handle) const; // raises when there is none

    QJsonValue Encode(const ScriptValue& value);
    QJsonArray Encode(const ScriptArguments& values);
    // Raises for what no member can take, such as an array or an object of the page's own.
    ScriptArguments Decode(const QJsonArray& values) const;

private:
    int HandleOf(const ScriptObject& object);
    ScriptValue DecodeOne(const QJsonValue& value) const;

    QHash<int, ScriptObject> m_objects;
    int m_lastHandedOut = 0;
};

} // namespace vellum
