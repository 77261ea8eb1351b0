// A value whose type is known only at run time: a request parameter, a property, one cell of a record set.
#pragma once

#include "platform/core/clock.h"

#include <QString>

#include <concepts>
#include <memory>
#include <variant>

namespace vellum {

class Variant
{
public:
    // Empty has never been given a value; Null says that there is none.
    enum class Kind { Empty, Null, Boolean, Integer, Number, Text, Time, Object };
    using Object = std::shared_ptr<void>;

    Variant() = default;
    template <std::integral Whole>
    Variant(Whole value)
        : m_value(static_cast<std::conditional_t<std::same_as<Whole, bool>, bool, qint64>>(value))
    {
    }
    Variant(double value);
    Variant(QString value);
    Variant(const char* value);
    Variant(Time value);
    explicit Variant(Object value);
    static Variant Null();

    Kind Type() const { return static_cast<Kind>(m_value.index()); }
    bool IsEmpty() const { return Type() == Kind::Empty; }
    bool IsNull() const { return Type() == Kind::Null; }
    bool IsText() const { return Type() == Kind::Text; }
    bool IsNumber() const { return Type() == Kind::Integer || Type() == Kind::Number; }

    // Texts are read in the user's locale, and Empty converts to 0. Null raises the invalid-use-of-Null error, a value
    // that cannot be converted the type-mismatch error.
    bool ToBoolean() const;
    qint32 ToLong() const; // halves go to the even neighbour; raises the overflow error
    double ToDouble() const;
    Time ToTime() const;
    Object ToObject() const;

    // Never fails: Empty, Null and objects give the empty text.
    QString ToText() const;

    // The same kind and the same value. See Differ() for the comparison that users mean.
    bool operator==(const Variant& other) const;

private:
    std::variant<std::monostate, std::nullptr_t, bool, qint64, double, QString, Time, Object> m_value;
};

// Numbers compare by value and texts exactly; a number never equals a text; Empty equals 0 and the empty text; Null
// differs from nothing.
bool Differ(const Variant& left, const Variant& right);

} // namespace vellum
