/*
 * Extracts the finite numbers of a recordset column and works out their summary figures.
 * GetNumericColumn yields a vector that CalcStatistics can take over; the latter makes one pass
 * for sum and extremes and a second for the squared deviations, which need the mean. Results are
 * computed in long double and narrowed by FiniteOrZero.
 */
#include "client/display/statistics/series_statistics.h"

#include <algorithm>
#include <cmath>

namespace vellum::client {

namespace {

// Multiplied by the standard error, these give the half width of the confidence interval around
// the mean.
constexpr double Normal95 = 1.959961082;
constexpr double Normal99 = 2.575834515;

double FiniteOrZero(long double value)
{
    // NaN fails the comparison too and so becomes 0.
    return std::abs(value) <= std::numeric_limits<double>::max() ? static_cast<double>(value) : 0;
}

// Only the middle has to be in its place, which takes less than a sort.
double Median(std::vector<double>& values)
{
    // For an even count this is the upper of the two middle values. The vector must not be empty.
    const auto upper = values.begin() + std::ssize(values) / 2;
    const bool sorted = std::ranges::is_sorted(values);
    if (!sorted)
        std::ranges::nth_element(values, upper);
    if (values.size() % 2 == 1)
        return *upper;
    // nth_element leaves the smaller values in front in no set order, so the lower middle is their
    // maximum. For 4, 1, 3, 2 the two are 2 and 3, and the median is 2.5.
    const double lower = sorted ? upper[-1] : *std::max_element(values.begin(), upper);
    // Halving first keeps the sum of two huge values from overflowing.
    return lower / 2 + *upper / 2;
}

} // namespace

std::vector<double> GetNumericColumn(const Recordset& result, int field)
{
    std::vector<double> values;
    // The range is tested before FieldAt is reached, so a bad index gives an empty result.
    if (field < 0 || field >= result.FieldCount() || result.FieldAt(field).Type() == FieldType::Boolean)
        return values;

    const Field& column = result.FieldAt(field);
    values.assign(column.Numbers().begin(), column.Numbers().end());
    std::erase_if(values, [](double value) { return !std::isfinite(value); });
    for (int row = 0; row < std::ssize(column.Texts()); ++row) {
        if (const auto number = column.NumberAt(row))
            values.push_back(*number);
    }
    return values;
}

// Takes its own copy because Median may reorder the values.
std::optional<SeriesStatistics> CalcStatistics(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;

    // The wider type neither overflows on the way nor loses small values among a million large ones.
    long double sum = 0;
    double minimum = values.front();
    double maximum = values.front();
    for (const double value : values) {
        sum += value;
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    }
    const auto count = static_cast<long double>(values.size());
    // Rounding in the division could otherwise put the mean just outside the extremes.
    const long double mean = std::clamp<long double>(sum / count, minimum, maximum);

    long double squares = 0;
    for (const double value : values)
        squares += (value - mean) * (value - mean);
    // Divides by count - 1, and avoids 0 / 0 for a single value. For 2, 4, 6 the squares add up to
    // 8, so the variance is 4, the deviation 2 and the 95% figure about 2.26.
    const long double variance = count > 1 ? squares / (count - 1) : 0;
    const long double standardError = std::sqrt(variance / count);

    return SeriesStatistics{.Minimum = minimum,
                            .Maximum = maximum,
                            .Range = FiniteOrZero(maximum - minimum),
                            .Mean = FiniteOrZero(mean),
                            .Median = Median(values),
                            .Variance = FiniteOrZero(variance),
                            .StdDeviation = FiniteOrZero(std::sqrt(variance)),
                            .Confidence95 = FiniteOrZero(standardError * Normal95),
                            .Confidence99 = FiniteOrZero(standardError * Normal99),
                            .Sum = FiniteOrZero(sum),
                            .Count = static_cast<int>(values.size())};
}

} // namespace vellum::client
