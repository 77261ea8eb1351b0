#include "platform/core/variant.h"

#include "platform/core/date_parser.h"
#include "platform/core/date_pattern.h"
#include "platform/core/error.h"
#include "platform/core/number_text.h"

namespace vellum {

namespace {

[[noreturn]] void RaiseCannotConvert(const Variant& value)
{
    throw Error(value.IsNull() ? ErrorCode::InvalidUseOfNull : ErrorCode::TypeMismatch);
}

bool CountsAsNumber(const Variant& value)
{
    return value.IsEmpty() || value.IsNumber() || value.Type() == Variant::Kind::Boolean;
}

} // namespace

Variant::Variant(double value)
    : m_value(value)
{
}

Variant::Variant(QString value)
    : m_value(std::move(value))
{
}

Variant::Variant(const char* value)
    : m_value(QString::fromUtf8(value))
{
}

Variant::Variant(Time value)
    : m_value(value)
{
}

Variant::Variant(Object value)
    : m_value(std::move(value))
{
}

Variant Variant::Null()
{
    Variant null;
    null.m_value.emplace<std::nullptr_t>();
    return null;
}

bool Variant::ToBoolean() const
{
    if (IsText()) {
        const QString word = ToText().trimmed().toLower();
        // Only these two words count, in any letter case and whatever the locale. Other texts must
        // read as numbers: "0" is false, "-1" is true, "yes" raises a type mismatch.
        if (word == "true" || word == "false")
            return word == "true";
    }
    return ToDouble() != 0;
}

qint32 Variant::ToLong() const
{
    return RoundToLong(ToDouble());
}

double Variant::ToDouble() const
{
    // Type() is the index of the alternative held, so Kind and the list in m_value must keep the
    // same order.
    switch (Type()) {
    case Kind::Empty:
        return 0;
    case Kind::Boolean:
        // True is -1, so in Differ it equals the number -1 and differs from 1.
        return std::get<bool>(m_value) ? -1 : 0;
    case Kind::Integer:
        return static_cast<double>(std::get<qint64>(m_value));
    case Kind::Number:
        return std::get<double>(m_value);
    case Kind::Text:
        if (const auto number = ParseNumber(std::get<QString>(m_value)))
            return *number;
        [[fallthrough]];
    default:
        RaiseCannotConvert(*this);
    }
}

Time Variant::ToTime() const
{
    if (const auto* time = std::get_if<Time>(&m_value))
        return *time;
    // Only Empty has a default date. Numbers and Booleans are not taken as dates and raise.
    if (IsEmpty())
        return ZeroDate();
    if (const auto time = IsText() ? ParseDateTime(ToText()) : std::nullopt)
        return *time;
    RaiseCannotConvert(*this);
}

Variant::Object Variant::ToObject() const
{
    if (const auto* object = std::get_if<Object>(&m_value))
        return *object;
    RaiseCannotConvert(*this);
}

QString Variant::ToText() const
{
    switch (Type()) {
    case Kind::Boolean:
        return std::get<bool>(m_value) ? "True" : "False";
    case Kind::Integer:
        return QString::number(std::get<qint64>(m_value));
    case Kind::Number:
        return FormatNumber(std::get<double>(m_value));
    case Kind::Text:
        return std::get<QString>(m_value);
    case Kind::Time:
        return FormatGeneralDate(std::get<Time>(m_value));
    default:
        return {};
    }
}

bool Variant::operator==(const Variant& other) const
{
    return m_value == other.m_value;
}

bool Differ(const Variant& left, const Variant& right)
{
    if (left.IsNull() || right.IsNull())
        return false;
    if (CountsAsNumber(left) && CountsAsNumber(right))
        return left.ToDouble() != right.ToDouble();
    // Empty gives a null QString, which compares equal to an empty one.
    if ((left.IsText() && right.IsEmpty()) || (left.IsEmpty() && right.IsText()))
        return left.ToText() != right.ToText();
    // Texts meet here with their letter case, and mixed kinds always differ, such as the text "5"
    // and the number 5.
    return left != right;
}

} // namespace vellum
