/*
 * Splits sorted values over equal intervals between two limits, with an extra bucket at either end
 * for what lies outside. One iterator walks through the values as the buckets are added in
 * ascending order, so each value is counted once. The input must already be ascending, which
 * SortDoubles provides.
 */
#include "client/display/statistics/histogram_buckets.h"

#include "platform/core/error.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellum::client {

namespace {

// Added widths drift, and would put 29 into "29 to 30". Weighing the ends is off only by their own rounding, so a bound
// that near to a shorter decimal is meant to be that decimal.
double BoundAfter(int interval, int intervals, double min, double max)
{
    using Limits = std::numeric_limits<double>;

    const long double share = static_cast<long double>(interval) / intervals;
    const auto bound = static_cast<double>(min * (1 - share) + max * share);
    // The smallest normal double stands in when both ends are 0, as log10 of 0 is not finite.
    const double largest = std::max({std::abs(min), std::abs(max), Limits::min()});
    // Gives about 15 significant digits at the size of the larger end: for 0 to 30 that is 15 - 1
    // - 1 = 13 decimals.
    const int decimals = std::max(0, Limits::digits10 - 1 - static_cast<int>(std::floor(std::log10(largest))));
    const double decimal = QString::number(bound, 'f', decimals).toDouble() + 0.0; // never -0
    return std::clamp(std::abs(decimal - bound) <= largest * Limits::epsilon() ? decimal : bound, min, max);
}

} // namespace

bool SortDoubles(std::span<double> values)
{
    std::ranges::sort(values);
    return !values.empty();
}

std::vector<HistogramBucket> BuildHistogramBuckets(int intervals, std::span<const double> sorted, double min,
                                                   double max)
{
    // NaN and infinite limits are refused as well. Equal limits pass and give intervals of no
    // width.
    if (intervals < 1 || intervals > MaxHistogramIntervals || !std::isfinite(min) || !std::isfinite(max) || min > max)
        throw Error(ErrorCode::InvalidArgument);

    std::vector<HistogramBucket> buckets;
    // The first value not counted yet. A bucket's count is the distance from here to its end.
    auto counted = sorted.begin();
    const auto add = [&](double lower, double upper, auto end, BucketKind kind) {
        buckets.push_back({lower, upper, static_cast<int>(end - counted), kind});
        counted = end;
    };

    // lower_bound stops at the first value not below `min`, so a value equal to `min` falls into
    // the first interval. For 1, 2, 3, 5 with limits 2 and 4 and two intervals the counts are 1,
    // 2, 0, 1: the 3 belongs to "2 to 3".
    add(min, min, std::ranges::lower_bound(sorted, min), BucketKind::BelowMinimum);
    for (int interval = 1; interval <= intervals; ++interval) {
        // The last bound is `max` itself, so no rounding can part it from the bucket above.
        const double upper = interval == intervals ? max : BoundAfter(interval, intervals, min, max);
        add(buckets.back().Upper, upper, std::upper_bound(counted, sorted.end(), upper), BucketKind::Interval);
    }
    add(max, max, sorted.end(), BucketKind::AboveMaximum);
    return buckets;
}

} // namespace vellum::client
