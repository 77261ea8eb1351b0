// What a control library offers a page: classes made by identifier, and the members of each that script may use.
#pragma once

#include "platform/core/variant.h"

#include <QUuid>

#include <functional>
#include <vector>

class QWidget;

namespace vellum {

class PropertyBag;
struct ScriptClass;
struct ScriptValue;
using ScriptArguments = std::vector<ScriptValue>;

// An object of the library as script holds it. Without a target it is script's null.
struct ScriptObject
{
    const ScriptClass* type = nullptr;
    std::shared_ptr<void> target;

    // Call also reads a property. These raise when the class has no such member or the arguments do not fit.
    ScriptValue Call(const QString& member, const ScriptArguments& arguments) const;
    ScriptValue Call(const QString& member) const;
    void Set(const QString& property, const ScriptValue& value) const;
};

struct ScriptValue
{
    Variant plain;
    ScriptObject object; // holds instead of `plain` when it has a type
};

struct ScriptMember
{
    enum class Kind { Method, Property };
    using Body = std::function<ScriptValue(void* target, const ScriptArguments&)>;

    QString name;
    Kind kind = Kind::Method;
    Body call;
    Body set; // empty unless it is a property that can be written
};

using ScriptEventSink = std::function<void(const QString& event, const ScriptArguments&)>;

// Script can reach nothing but what is listed here. script_binding.h builds one from a C++ class.
struct ScriptClass
{
    QString name;
    std::vector<ScriptMember> members;
    std::vector<std::function<void(void* target, const ScriptEventSink&)>> events; // each joins one event to a sink
};

struct Component
{
    ScriptObject object;
    QWidget* widget = nullptr; // the object itself, when it is a control
};

struct PublicClass
{
    QUuid id;
    const ScriptClass* type = nullptr;
    // Takes the stored properties, or null for an instance that has none.
    std::function<Component(const PropertyBag*)> create;
};

using PublicClasses = std::vector<PublicClass>;

} // namespace vellum

// The entry point that a control library defines.
extern "C" const vellum::PublicClasses* VellumPublicClasses();
