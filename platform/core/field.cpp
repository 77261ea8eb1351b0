/*
 * Keeps a column in the one packed list that matches its type, while the other two stay empty.
 * Reading a cell goes through IsNull first, which checks the row and recognises the null marker,
 * and then converts the stored value. Writing takes the opposite way, from a Variant to the packed
 * form, and stores the marker for Empty and Null.
 */
#include "platform/core/field.h"

#include "platform/core/date_parser.h"
#include "platform/core/error.h"
#include "platform/core/number_text.h"

#include <cmath>

namespace vellum {

namespace {

// Select passes all three lists through here, so the two that the type leaves empty must give an
// empty list whatever the rows are. Rows may repeat, as in 2, 0, 2, but must lie within the
// column.
template <typename T>
QList<T> Pick(const QList<T>& values, std::span<const int> rows)
{
    QList<T> picked;
    if (values.isEmpty())
        return picked;
    picked.reserve(static_cast<qsizetype>(rows.size()));
    for (const int row : rows)
        picked.append(values[row]);
    return picked;
}

// A Boolean is kept as 0 or 1, which is how a chart should show it.
double NumberFor(FieldType type, const Variant& value)
{
    if (type == FieldType::Boolean || value.Type() == Variant::Kind::Boolean)
        return value.ToBoolean() ? 1 : 0;
    return type == FieldType::Integer ? value.ToLong() : value.ToDouble();
}

} // namespace

Field::Field(QString name, FieldType type, int definedSize)
    : m_name(std::move(name))
    , m_type(type)
    , m_definedSize(definedSize)
{
}

Field Field::OfTimes(QString name, QList<Time> times)
{
    Field field(std::move(name), FieldType::Time);
    field.m_times = std::move(times);
    return field;
}

Field Field::OfNumbers(QString name, QList<double> numbers, FieldType type)
{
    // Times and texts are read from other lists, so numbers stored under those types would be
    // counted as rows but never found.
    if (type == FieldType::Time || type == FieldType::Text)
        throw Error(ErrorCode::TypeMismatch);
    Field field(std::move(name), type);
    field.m_numbers = std::move(numbers);
    return field;
}

Field Field::OfTexts(QString name, QList<QString> texts)
{
    Field field(std::move(name), FieldType::Text);
    field.m_texts = std::move(texts);
    return field;
}

int Field::RowCount() const
{
    // At most one list holds anything, so the sum is the size of the one in use.
    return static_cast<int>(m_times.size() + m_numbers.size() + m_texts.size());
}

// The range check also covers Value, NumberAt and TimeAt, which call this before they touch a
// list.
bool Field::IsNull(int row) const
{
    if (row < 0 || row >= RowCount())
        throw Error(ErrorCode::OutOfRange);
    if (m_type == FieldType::Time)
        return m_times[row] == NullTime;
    return m_type == FieldType::Text ? m_texts[row].isNull() : std::isnan(m_numbers[row]);
}

Variant Field::Value(int row) const
{
    if (IsNull(row))
        return Variant::Null();
    switch (m_type) {
    case FieldType::Time:
        return m_times[row];
    case FieldType::Text:
        return m_texts[row];
    case FieldType::Boolean:
        return m_numbers[row] != 0;
    case FieldType::Integer:
        // Up to 2 to the power of 53 a double holds each whole number exactly. Anything larger,
        // infinity included, is given out as the double it is.
        if (constexpr double LargestExact = 0x1p53; std::abs(m_numbers[row]) <= LargestExact)
            return std::llround(m_numbers[row]);
        break;
    case FieldType::Number:
        break;
    }
    return m_numbers[row];
}

QString Field::TextAt(int row) const
{
    return Value(row).ToText();
}

std::optional<double> Field::NumberAt(int row) const
{
    if (IsNull(row) || m_type == FieldType::Time)
        return std::nullopt;
    if (m_type == FieldType::Text)
        return ParseNumber(m_texts[row]);
    // NaN was ruled out as null above, so this drops the infinities.
    return std::isfinite(m_numbers[row]) ? std::optional(m_numbers[row]) : std::nullopt;
}

std::optional<Time> Field::TimeAt(int row) const
{
    if (IsNull(row))
        return std::nullopt;
    if (m_type == FieldType::Time)
        return m_times[row];
    return m_type == FieldType::Text ? ParseDateTime(m_texts[row]) : std::nullopt;
}

void Field::SetValue(int row, const Variant& value)
{
    if (row < 0 || row >= RowCount())
        throw Error(ErrorCode::OutOfRange);

    const bool none = value.IsEmpty() || value.IsNull();
    if (m_type == FieldType::Time) {
        m_times[row] = none ? NullTime : value.ToTime();
    } else if (m_type == FieldType::Text) {
        const QString text = value.ToText();
        // Checked before the cell is assigned, so a text that is too long leaves the old value.
        // The size counts UTF-16 units.
        if (m_definedSize > 0 && text.size() > m_definedSize)
            throw Error(ErrorCode::Overflow, QString("The text is too long for the field '%1'.").arg(m_name));
        // A null QString would read back as no value, so a real text that happens to be null is
        // stored as an empty one.
        m_texts[row] = !none && text.isNull() ? QString("") : text;
    } else {
        m_numbers[row] = none ? NullNumber : NumberFor(m_type, value);
    }
}

void Field::Resize(int rowCount)
{
    // New QStrings are null by themselves, whereas new doubles would be 0, a real value, without
    // the filler.
    if (m_type == FieldType::Time)
        m_times.resize(rowCount, NullTime);
    else if (m_type == FieldType::Text)
        m_texts.resize(rowCount);
    else
        m_numbers.resize(rowCount, NullNumber);
}

Field Field::Select(std::span<const int> rows) const
{
    Field selection(m_name, m_type, m_definedSize);
    selection.m_times = Pick(m_times, rows);
    selection.m_numbers = Pick(m_numbers, rows);
    selection.m_texts = Pick(m_texts, rows);
    return selection;
}

} // namespace vellum
