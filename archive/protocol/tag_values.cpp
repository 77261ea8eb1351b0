/*
 * Converts a value into what a tag of a given type can hold, or refuses it. ToTagValue turns
 * blanks away, passes the rest to Convert and raises BadRequest with the text from Expectation
 * when nothing comes back. Convert and Expectation both switch on FieldTypeOf and share RangeOf
 * and LongestText, so a limit changed there changes the check and its message together.
 */
#include "archive/protocol/tag_values.h"

#include "archive/protocol/failure.h"
#include "archive/protocol/parameter_values.h"

#include <cmath>

namespace vellum::protocol {

namespace {

constexpr qsizetype LongestText = 4000;

// Long takes the default branch and gets the full 32-bit range.
std::pair<double, double> RangeOf(AttributeDataType type)
{
    switch (type) {
    case AttributeDataType::Byte:
        return {0, 255};
    case AttributeDataType::Integer:
        return {-32768, 32767};
    default:
        return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    }
}

// Empty when the value does not fit; the conversions of Variant may raise as well.
Variant Convert(const Variant& value, AttributeDataType type)
{
    switch (FieldTypeOf(type)) {
    case FieldType::Text:
        return value.ToText().size() <= LongestText ? Variant(value.ToText()) : Variant();
    case FieldType::Boolean:
        return value.ToBoolean();
    case FieldType::Time: {
        // A tag value has no parameter name, so the name stays empty. A text such as "=Now()-8h"
        // is accepted too and becomes the fixed moment it means now.
        const auto time = ReadMoment({{}, value}, Now());
        return time ? Variant(*time) : Variant();
    }
    case FieldType::Integer: {
        const auto [lowest, highest] = RangeOf(type);
        const double number = value.ToDouble();
        // The range test comes before the cast, which is undefined for a double beyond qint64, and
        // NaN fails it. For a Byte, 12.0 gives 12, while 12.5 and 300 give nothing.
        return number >= lowest && number <= highest && number == std::trunc(number) ? Variant(qint64(number))
                                                                                     : Variant();
    }
    case FieldType::Number:
        return std::isfinite(value.ToDouble()) ? Variant(value.ToDouble()) : Variant();
    }
    return {};
}

QString Expectation(AttributeDataType type)
{
    switch (FieldTypeOf(type)) {
    case FieldType::Text:
        return QString("a text of at most %1 characters").arg(LongestText);
    case FieldType::Boolean:
        return "True or False";
    case FieldType::Time:
        return "a date";
    case FieldType::Integer:
        return QString("a whole number from %1 to %2")
            .arg(qint64(RangeOf(type).first))
            .arg(qint64(RangeOf(type).second));
    case FieldType::Number:
        return "a number";
    }
    return {};
}

} // namespace

// Types without a case, Unknown among them, count as numbers.
FieldType FieldTypeOf(AttributeDataType type)
{
    switch (type) {
    case AttributeDataType::Long:
    case AttributeDataType::Integer:
    case AttributeDataType::Byte:
        return FieldType::Integer;
    case AttributeDataType::Boolean:
        return FieldType::Boolean;
    case AttributeDataType::Date:
    case AttributeDataType::Time:
    case AttributeDataType::DateTime:
        return FieldType::Time;
    case AttributeDataType::Text:
    case AttributeDataType::Object:
    case AttributeDataType::Variant:
        return FieldType::Text;
    default:
        return FieldType::Number;
    }
}

Variant ToTagValue(const Variant& value, AttributeDataType type)
{
    // Empty means refused from here on, so Convert must not return it for a value that fits.
    auto converted = value.IsEmpty() || value.IsNull() ? Variant() : OrNothing([&] { return Convert(value, type); });
    if (converted.IsEmpty())
        throw Failure(ArchiveError::BadRequest, QString("The tag takes %1.").arg(Expectation(type)));
    return converted;
}

} // namespace vellum::protocol
