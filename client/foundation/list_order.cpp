/*
 * Sorts row numbers, not the rows themselves, by the values of one column. SortedRows picks the
 * path by the field's type: texts go to ByText, which reads each distinct text once and merges
 * with CompareListItems, while times and numbers become plain double keys for ByValue. Descending
 * order comes from negating the comparison or the key, not from reversing the result, and this is
 * what keeps equal rows in their order.
 */
#include "client/foundation/list_order.h"

#include "platform/core/date_parser.h"
#include "platform/core/number_text.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vellum::client {
namespace {

// A text and what it reads as, worked out once and not for every comparison.
struct ListItem
{
    QString text;
    std::optional<double> number;
    // Not set when `number` is, because ByText tries the date only for a text that is no number.
    std::optional<Time> date;
};

// Negative when `left` comes first.
int CompareListItems(const ListItem& left, const ListItem& right)
{
    if (left.number && right.number)
        return (*left.number > *right.number) - (*left.number < *right.number);
    if (left.date && right.date)
        return (*left.date > *right.date) - (*left.date < *right.date);
    // Also decides when one side is a number and the other a date or plain text.
    return left.text.compare(right.text);
}

// In a mixed column the comparison can run in a circle (9 before 10 before 1st before 9), which the standard sorts may
// not be given. Merging ends, and keeps every row, whatever the answers are.
template <typename Before>
void MergeSort(std::vector<int>& rows, Before before)
{
    std::vector<int> merged(rows.size());
    for (size_t run = 1; run < rows.size(); run *= 2) {
        for (size_t start = 0; start < rows.size(); start += 2 * run) {
            const size_t middle = std::min(start + run, rows.size());
            const size_t end = std::min(middle + run, rows.size());
            for (size_t left = start, right = middle, out = start; out < end; ++out) {
                // The right run gives a row only when that row comes strictly first, so ties keep
                // their order. With three rows and a run of 1, row 2 has no partner: its middle
                // and end are both cut to 3, and it is copied as it is.
                const bool takeRight = left == middle || (right < end && before(rows[right], rows[left]));
                merged[out] = rows[takeRight ? right++ : left++];
            }
        }
        rows.swap(merged);
    }
}

std::vector<int> ByText(std::span<const QString> texts, Qt::SortOrder sortOrder)
{
    QHash<QString, ListItem> read;
    std::vector<ListItem> items;
    items.reserve(texts.size());
    for (const auto& text : texts) {
        auto item = read.find(text);
        if (item == read.end()) {
            const auto number = ParseNumber(text);
            item = read.insert(text, {text, number, number ? std::nullopt : ParseDateTime(text)});
        }
        items.push_back(*item);
    }

    std::vector<int> rows(texts.size());
    std::iota(rows.begin(), rows.end(), 0);
    const int sign = sortOrder == Qt::AscendingOrder ? 1 : -1;
    MergeSort(rows, [&](int left, int right) { return sign * CompareListItems(items[left], items[right]) < 0; });
    return rows;
}

template <typename Value, typename KeyOf>
std::vector<int> ByValue(std::span<const Value> values, Qt::SortOrder sortOrder, KeyOf keyOf)
{
    std::vector<int> rows(values.size());
    std::iota(rows.begin(), rows.end(), 0);
    std::vector<double> keys(values.size());
    const int sign = sortOrder == Qt::AscendingOrder ? 1 : -1;
    std::ranges::transform(values, keys.begin(), [&](Value value) { return sign * keyOf(value); });
    std::stable_sort(rows.begin(), rows.end(), [&keys](int left, int right) { return keys[left] < keys[right]; });
    return rows;
}

} // namespace

std::vector<int> SortedRows(const Field& values, Qt::SortOrder sortOrder)
{
    if (values.Type() == FieldType::Text)
        return ByText(values.Texts(), sortOrder);
    if (values.Type() == FieldType::Time)
        return ByValue(values.Times(), sortOrder, [](Time time) { return static_cast<double>(ToMilliseconds(time)); });
    // NaN compares false with every number, which breaks the ordering that std::stable_sort
    // requires. As minus infinity it comes first when ascending and last when descending.
    return ByValue(values.Numbers(), sortOrder, [](double number) { return std::isnan(number) ? -HUGE_VAL : number; });
}

} // namespace vellum::client
