// Lists the members of a C++ class for script, converting arguments and results by their declared types.
#pragma once

#include "platform/core/error.h"
#include "platform/host/script_class.h"
#include "platform/ui/control.h"

#include <tuple>

namespace vellum {

// A library specialises this for each class whose objects script may hold.
template <typename T>
const ScriptClass& ScriptClassOf();

// Takes whatever is not a shared_ptr; for one of those the overload below is the more specialised
// match.
template <typename T>
ScriptValue ToScript(const T& value)
{
    // An enumeration goes out as its number, and FromScript casts the number back to the
    // enumeration.
    if constexpr (std::is_enum_v<T>)
        return {static_cast<qint32>(value)};
    else
        return {value};
}

template <typename T>
ScriptValue ToScript(const std::shared_ptr<T>& object)
{
    // The type goes along even when the pointer is null, and ScriptHandles::Encode then turns the
    // missing target into script's null.
    return {{}, {&ScriptClassOf<T>(), object}};
}

// Raises when the value cannot be read as a T.
template <typename T>
T FromScript(const ScriptValue& value)
{
    if constexpr (requires { typename T::element_type; }) {
        using Target = typename T::element_type;
        // Types match by address, so ScriptClassOf has to return the same ScriptClass each time,
        // and an object of a derived class does not pass for its base. Plain null does pass and
        // gives an empty pointer.
        if (value.object.type != &ScriptClassOf<Target>() && !value.plain.IsNull())
            throw Error(ErrorCode::TypeMismatch);
        // The cast from void checks nothing itself and relies on the comparison above; ToScript
        // pairs each pointer with the ScriptClass of its own static type.
        return std::static_pointer_cast<Target>(value.object.target);
    } else {
        if (value.object.type)
            throw Error(ErrorCode::TypeMismatch);
        // What is none of these three, whole numbers and enumerations alike, is read through
        // ToLong and cast.
        if constexpr (std::same_as<T, Variant>)
            return value.plain;
        else if constexpr (std::same_as<T, QString>)
            return value.plain.ToText();
        else if constexpr (std::same_as<T, bool>)
            return value.plain.ToBoolean();
        else
            return static_cast<T>(value.plain.ToLong());
    }
}

// A function here is a member function of T, or a lambda that takes the T first.
template <typename T>
class ScriptBinding
{
public:
    explicit ScriptBinding(const QString& name) { m_class.name = name; }

    // `defaults` stand in for the last arguments when script leaves them out.
    template <typename Function>
    ScriptBinding& Method(const QString& name, Function function, const std::vector<Variant>& defaults = {})
    {
        m_class.members.push_back({name, ScriptMember::Kind::Method, Bind(function, defaults)});
        return *this;
    }

    template <typename Getter>
    ScriptBinding& Property(const QString& name, Getter getter)
    {
        // A getter without parameters has a count of 0, so reading the property with arguments
        // raises.
        m_class.members.push_back({name, ScriptMember::Kind::Property, Bind(getter)});
        return *this;
    }

    template <typename Getter, typename Setter>
    ScriptBinding& Property(const QString& name, Getter getter, Setter setter)
    {
        // The setter is bound like a method of one parameter, since ScriptObject::Set passes
        // exactly one argument.
        m_class.members.push_back({name, ScriptMember::Kind::Property, Bind(getter), Bind(setter)});
        return *this;
    }

    template <typename... Parameters>
    ScriptBinding& Event(const QString& name, void (T::*signal)(Parameters...))
    {
        m_class.events.push_back([name, signal](void* target, const ScriptEventSink& sink) {
            // With no context object the connection lasts until the target is destroyed, so the
            // copied sink may be called after its page has ended and must cope with that, as the
            // one in PageObjects::Create does.
            QObject::connect(static_cast<T*>(target), signal,
                             [name, sink](Parameters... arguments) { sink(name, {ToScript(arguments)...}); });
        });
        return *this;
    }

    // Moves the class out, so this has to be the last call on a binding.
    ScriptClass Build() { return std::move(m_class); }

private:
    // These overloads serve decltype alone and need no body. Decay turns a parameter such as const
    // QString& into QString, a value that FromScript can return.
    template <typename Result, typename Owner, typename... Parameters>
    static std::tuple<std::decay_t<Parameters>...> ParametersOf(Result (Owner::*)(Parameters...));
    template <typename Result, typename Owner, typename... Parameters>
    static std::tuple<std::decay_t<Parameters>...> ParametersOf(Result (Owner::*)(Parameters...) const);
    // Self stays out of the tuple because the target fills it, not an argument from script.
    template <typename Result, typename Self, typename... Parameters>
    static std::tuple<std::decay_t<Parameters>...> ParametersOf(Result (*)(Self, Parameters...));

    template <typename Function>
    static ScriptMember::Body Bind(Function function, const std::vector<Variant>& defaults = {})
    {
        if constexpr (std::is_class_v<Function>) {
            // Unary plus turns a lambda into a function pointer, from which ParametersOf can
            // deduce. That works only for a lambda that captures nothing and is not generic.
            return Bind(+function, defaults);
        } else {
            using Parameters = decltype(ParametersOf(function));
            // Function and defaults are copied into the body, which lives on in the ScriptClass
            // after the binding has gone.
            return [function, defaults](void* target, const ScriptArguments& given) {
                constexpr size_t Count = std::tuple_size_v<Parameters>;
                return Invoke<Parameters>(function, *static_cast<T*>(target), WithDefaults(given, Count, defaults),
                                          std::make_index_sequence<Count>());
            };
        }
    }

    static ScriptArguments WithDefaults(ScriptArguments arguments, size_t count, const std::vector<Variant>& defaults)
    {
        // There must be no more defaults than parameters, since the subtraction is unsigned. With
        // 3 parameters and 2 defaults, 1 argument is required.
        const size_t required = count - defaults.size();
        if (arguments.size() < required || arguments.size() > count)
            throw Error(ErrorCode::InvalidArgument, "Wrong number of arguments.");
        // In that case 1 given argument is followed by defaults[0] and defaults[1], and 2 given
        // arguments by defaults[1] alone.
        while (arguments.size() < count)
            arguments.push_back({defaults[arguments.size() - required]});
        return arguments;
    }

    template <typename Parameters, typename Function, size_t... Index>
    static ScriptValue Invoke(Function function, T& target, [[maybe_unused]] const ScriptArguments& arguments,
                              std::index_sequence<Index...>)
    {
        // All conversions finish before the function is entered, so an argument that does not fit
        // raises before the member has done anything.
        const auto call = [&] {
            return std::invoke(function, target,
                               FromScript<std::tuple_element_t<Index, Parameters>>(arguments[Index])...);
        };
        // decltype only inspects the call without making it. A void result needs its own branch,
        // as it leaves nothing to pass to ToScript.
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            return {};
        } else {
            return ToScript(call());
        }
    }

    ScriptClass m_class;
};

template <typename T>
PublicClass Creatable(const QUuid& id)
{
    const auto create = []([[maybe_unused]] const PropertyBag* stored) {
        const auto object = std::make_shared<T>();
        Component component{ToScript(object).object};
        if constexpr (std::derived_from<T, Control>) {
            // This comes before PageObjects::Create joins the events, so signals emitted while the
            // properties are read do not reach script.
            if (stored)
                object->ReadProperties(*stored);
            // A bare pointer to the same object; the shared `object.target` is what keeps the
            // control alive.
            component.widget = object.get();
        }
        return component;
    };
    return {id, &ScriptClassOf<T>(), create};
}

} // namespace vellum
