#include "archive/server/column_builder.h"

#include "archive/protocol/failure.h"

#include <cmath>

namespace vellum::archive {

ColumnBuilder::ColumnBuilder(QString name, FieldType type)
    : m_name(std::move(name))
    , m_type(type)
{
}

void ColumnBuilder::Add(const Query& row, int column)
{
    if (m_type == FieldType::Time) {
        m_times.append(row.TimeAt(column));
    } else if (m_type == FieldType::Text) {
        m_texts.append(row.Text(column));
    } else {
        const double number = row.Number(column);
        m_numbers.append(m_type == FieldType::Number || std::abs(number) < 0x1p63 ? number : NullNumber);
    }
}

Field ColumnBuilder::Finish()
{
    if (m_type == FieldType::Time)
        return Field::OfTimes(m_name, std::move(m_times));
    if (m_type == FieldType::Text)
        return Field::OfTexts(m_name, std::move(m_texts));
    return Field::OfNumbers(m_name, std::move(m_numbers), m_type);
}

void CellBudget::Spend(qint64 cells)
{
    m_left -= cells;
    if (m_left < 0)
        throw protocol::Failure(ArchiveError::BadRequest,
                                "That is too much data for one request. Ask for a shorter time.");
}

std::vector<Field> ReadColumns(Query& rows, std::vector<ColumnBuilder> columns, CellBudget& budget)
{
    const auto count = static_cast<int>(columns.size());
    while (rows.Next()) {
        budget.Spend(count);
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
