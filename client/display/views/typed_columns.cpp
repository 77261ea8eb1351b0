/*
 * Turns one field of a result into a column of times or of numbers, row for row. Both conversions
 * start from FieldOrNulls, hand the field on when its type already serves, and otherwise convert
 * it cell by cell.
 */
#include "client/display/views/typed_columns.h"

namespace vellum::client {

namespace {

Field FieldOrNulls(const Recordset& result, int field, FieldType type)
{
    if (field >= 0 && field < result.FieldCount())
        return result.FieldAt(field);
    Field nulls({}, type);
    nulls.Resize(result.RecordCount());
    return nulls;
}

} // namespace

Field AsTimes(const Recordset& result, int field)
{
    const Field source = FieldOrNulls(result, field, FieldType::Time);
    if (source.Type() == FieldType::Time)
        return source;
    QList<Time> times(source.RowCount());
    for (int row = 0; row < source.RowCount(); ++row)
        times[row] = source.TimeAt(row).value_or(NullTime);
    return Field::OfTimes(source.Name(), std::move(times));
}

Field AsNumbers(const Recordset& result, int field)
{
    const Field source = FieldOrNulls(result, field, FieldType::Number);
    // Only text and times are converted; a field of another type comes back with that type.
    if (source.Type() != FieldType::Text && source.Type() != FieldType::Time)
        return source;
    QList<double> numbers(source.RowCount());
    for (int row = 0; row < source.RowCount(); ++row)
        numbers[row] = source.NumberAt(row).value_or(NullNumber);
    return Field::OfNumbers(source.Name(), std::move(numbers));
}

} // namespace vellum::client
