/*
 * Joins record sets either side by side or end to end. MergeValues builds one ascending list of
 * all times, then stretches each part's values onto it and fills the gaps with nulls. MergeEvents
 * appends the rows of all parts field by field and sorts them afterwards. Both need at least one
 * part, and take the field layout for granted: times and then values, or a text and then times.
 */
#include "archive/server/merge.h"

#include <algorithm>

namespace vellum::archive {

namespace {

QList<Time> AllTimes(const std::vector<Recordset>& parts)
{
    QList<Time> all;
    for (const auto& part : parts) {
        const auto times = part.FieldAt(0).Times();
        QList<Time> joined;
        joined.reserve(all.size() + std::ssize(times));
        // Needs both sides ascending. A time found in both is kept once: {1, 2} and {2, 3} give
        // {1, 2, 3}. A time repeated within one part stays repeated.
        std::set_union(all.cbegin(), all.cend(), times.begin(), times.end(), std::back_inserter(joined));
        all = std::move(joined);
    }
    return all;
}

template <typename T>
QList<T> Spread(std::span<const T> values, std::span<const Time> times, const QList<Time>& allTimes, const T& null)
{
    QList<T> spread(allTimes.size(), null);
    qsizetype row = 0;
    for (size_t index = 0; index < times.size(); ++index, ++row) {
        // Ends because each of the part's times is in the full list, in the same order. Times {1,
        // 3} against {1, 2, 3} put values at rows 0 and 2 and leave row 1 null.
        while (allTimes[row] != times[index])
            ++row;
        spread[row] = values[index];
    }
    return spread;
}

Field Spread(const Recordset& part, const QList<Time>& allTimes)
{
    const auto times = part.FieldAt(0).Times();
    const auto& field = part.FieldAt(1);
    // The full list contains all of the part's times, so an equal count means equal times and the
    // field fits as it is.
    if (part.RecordCount() == allTimes.size())
        return field;
    if (field.Type() == FieldType::Time)
        return Field::OfTimes(field.Name(), Spread(field.Times(), times, allTimes, NullTime));
    if (field.Type() == FieldType::Text)
        return Field::OfTexts(field.Name(), Spread(field.Texts(), times, allTimes, QString()));
    return Field::OfNumbers(field.Name(), Spread(field.Numbers(), times, allTimes, NullNumber), field.Type());
}

template <typename T>
QList<T> Concatenate(const std::vector<Recordset>& parts, int index, std::span<const T> (Field::*values)() const)
{
    QList<T> all;
    for (const auto& part : parts)
        std::ranges::copy((part.FieldAt(index).*values)(), std::back_inserter(all));
    return all;
}

} // namespace

Recordset MergeValues(const std::vector<Recordset>& parts, CellBudget::Reservation& cells)
{
    if (parts.size() == 1)
        return parts.front();
    const auto allTimes = AllTimes(parts);
    // All at once, so that a request that finds no room stops before it fills any.
    qint64 added = 0;
    // Counts the null cells that stretching adds: parts of 2 and 3 rows over 4 times add 2 + 1 =
    // 3.
    for (const auto& part : parts)
        added += allTimes.size() - part.RecordCount();
    cells.Spend(added);
    std::vector fields{Field::OfTimes(parts.front().FieldAt(0).Name(), allTimes)};
    for (const auto& part : parts)
        fields.push_back(Spread(part, allTimes));
    return Recordset(std::move(fields));
}

Recordset MergeEvents(const std::vector<Recordset>& parts)
{
    const auto& first = parts.front();
    std::vector fields{Field::OfTexts(first.FieldAt(0).Name(), Concatenate(parts, 0, &Field::Texts))};
    // The first part decides the names and the number of fields, so the others must have the same
    // layout.
    for (int index = 1; index < first.FieldCount(); ++index)
        fields.push_back(Field::OfTimes(first.FieldAt(index).Name(), Concatenate(parts, index, &Field::Times)));
    return Recordset(std::move(fields)).SortedBy(first.FieldAt(1).Name());
}

} // namespace vellum::archive
