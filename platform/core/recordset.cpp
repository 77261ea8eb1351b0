/*
 * Keeps a table as columns of equal length, in which a row is the same index in each column. The
 * constructor, AppendField and AddRow resize columns to keep those lengths equal, and the row
 * count, read from the first column alone, depends on it. Sorting orders row numbers by one
 * column, then selects every column in that order.
 */
#include "platform/core/recordset.h"

#include "platform/core/error.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vellum {

namespace {

template <typename T, typename Less>
void SortRows(std::vector<int>& rows, std::span<const T> values, Less less)
{
    // Sorts the row numbers, not the values: keys 3, 1, 2 turn rows 0, 1, 2 into 1, 2, 0.
    std::ranges::stable_sort(rows, less, [values](int row) -> const T& { return values[static_cast<size_t>(row)]; });
}

// NaN goes before every number, and two NaNs rank equal. A plain < would make NaN equivalent to
// all numbers, which is no valid order for a sort.
bool NumberBefore(double left, double right)
{
    return std::isnan(left) ? !std::isnan(right) : left < right;
}

// Texts that differ only in letter case stay apart, so that equal texts always end up together.
bool TextBefore(const QString& left, const QString& right)
{
    // QString's compare takes a null and an empty text as equal, so the null one is put first
    // here.
    if (left.isNull() != right.isNull())
        return left.isNull();
    const int order = left.compare(right, Qt::CaseInsensitive);
    return order == 0 ? left < right : order < 0;
}

} // namespace

Recordset::Recordset(std::vector<Field> fields)
    : m_fields(std::move(fields))
{
    int rowCount = 0;
    for (const Field& field : m_fields)
        rowCount = std::max(rowCount, field.RowCount());
    for (Field& field : m_fields) {
        if (field.RowCount() < rowCount)
            field.Resize(rowCount);
    }
}

const Field& Recordset::FieldAt(int index) const
{
    // Also catches the -1 that IndexOf gives for an unknown name, which is how SortedBy raises.
    if (index < 0 || index >= FieldCount())
        throw Error(ErrorCode::OutOfRange, "The record set has no such field.");
    return m_fields[static_cast<size_t>(index)];
}

int Recordset::IndexOf(const QString& fieldName, Qt::CaseSensitivity sensitivity) const
{
    const auto found = std::ranges::find_if(
        m_fields, [&](const Field& field) { return field.Name().compare(fieldName, sensitivity) == 0; });
    return found == m_fields.end() ? -1 : static_cast<int>(found - m_fields.begin());
}

int Recordset::AppendField(const QString& name, FieldType type, int definedSize)
{
    const int rowCount = RecordCount();
    m_fields.emplace_back(name, type, definedSize).Resize(rowCount);
    return FieldCount() - 1;
}

int Recordset::AddRow(const std::vector<Variant>& values)
{
    if (!IsOpen() || values.size() > m_fields.size())
        throw Error(ErrorCode::OutOfRange, "The record set has too few fields.");

    const int row = RecordCount();
    const auto resize = [this](int rowCount) {
        for (Field& field : m_fields)
            field.Resize(rowCount);
    };
    resize(row + 1);
    try {
        for (size_t index = 0; index < values.size(); ++index)
            m_fields[index].SetValue(row, values[index]);
    } catch (const Error&) {
        // Takes the row back from all columns, including those that already got their value before
        // a later one failed.
        resize(row);
        throw;
    }
    return row;
}

Variant Recordset::Value(int row, int field) const
{
    return FieldAt(field).Value(row);
}

void Recordset::SetValue(int row, int field, const Variant& value)
{
    // The cast is sound because this method is not const, so the columns are not either. Going
    // through FieldAt keeps its index check.
    const_cast<Field&>(FieldAt(field)).SetValue(row, value);
}

Recordset Recordset::SortedBy(const QString& fieldName) const
{
    const Field& key = FieldAt(IndexOf(fieldName));
    std::vector<int> rows(static_cast<size_t>(RecordCount()));
    std::iota(rows.begin(), rows.end(), 0);
    if (key.Type() == FieldType::Time)
        SortRows(rows, key.Times(), std::less());
    else if (key.Type() == FieldType::Text)
        SortRows(rows, key.Texts(), TextBefore);
    else
        SortRows(rows, key.Numbers(), NumberBefore);

    Recordset sorted;
    for (const Field& field : m_fields)
        sorted.m_fields.push_back(field.Select(rows));
    return sorted;
}

} // namespace vellum
