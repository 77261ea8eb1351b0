/*
 * Turns the rows of a query into packed columns. ReadColumns steps through the rows, hands every
 * cell to its column's builder, and at the end lets the builders move their values into fields. A
 * builder fills just one of its three lists, chosen by its type, and Finish moves that list out,
 * so it comes once and last.
 */
#include "archive/server/column_builder.h"

#include "platform/core/large_buffer.h"

#include <cmath>

namespace vellum::archive {

namespace {

constexpr qsizetype LongColumn = 250'000;

// Grows in long strides, since room that is never touched costs nothing and every move does.
template <typename T>
void Append(QList<T>& values, T value)
{
    const auto size = values.size();
    // An empty list asks for 512 values, a full one of 512 for 32,768, and that one for 2,097,152;
    // from LongColumn on, the room doubles.
    if (size == values.capacity())
        ReserveLarge(values, size < LongColumn ? std::max<qsizetype>(size * 64, 512) : size * 2);
    values.append(value);
}

// A short column gives its room back, since one request may hold thousands of them.
template <typename T>
QList<T> Take(QList<T>& values)
{
    if (values.size() < LongColumn)
        values.squeeze();
    return std::move(values);
}

} // namespace

ColumnBuilder::ColumnBuilder(QString name, FieldType type)
    : m_name(std::move(name))
    , m_type(type)
{
}

void ColumnBuilder::Add(const Query& row, int column)
{
    if (m_type == FieldType::Time) {
        Append(m_times, row.TimeAt(column));
    } else if (m_type == FieldType::Text) {
        m_texts.append(row.Text(column));
    } else {
        const double number = row.Number(column);
        // A NaN fails the comparison as well, so outside FieldType::Number it becomes NullNumber
        // like a magnitude of 2^63 or more.
        Append(m_numbers, m_type == FieldType::Number || std::abs(number) < 0x1p63 ? number : NullNumber);
    }
}

Field ColumnBuilder::Finish()
{
    if (m_type == FieldType::Time)
        return Field::OfTimes(m_name, Take(m_times));
    if (m_type == FieldType::Text)
        return Field::OfTexts(m_name, std::move(m_texts));
    return Field::OfNumbers(m_name, Take(m_numbers), m_type);
}

std::vector<Field> ReadColumns(Query& rows, std::vector<ColumnBuilder> columns, CellBudget::Reservation& cells)
{
    const auto count = static_cast<int>(columns.size());
    while (rows.Next()) {
        // A row is charged as one cell a column before its values take up memory.
        cells.Spend(count);
        for (int column = 0; column < count; ++column)
            columns[static_cast<size_t>(column)].Add(rows, column);
    }
    std::vector<Field> fields;
    fields.reserve(columns.size());
    for (auto& column : columns)
        fields.push_back(column.Finish());
    return fields;
}

} // namespace vellum::archive
