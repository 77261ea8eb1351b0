#include "client/display/statistics/histogram_buckets.h"

#include "platform/core/error.h"

#include <algorithm>
#include <cmath>

namespace vellum::client {

namespace {

// Weighing the ends keeps round bounds exact. Added widths drift, and would put 29 into "29 to 30".
double BoundAfter(int interval, int intervals, long double min, long double max)
{
    const long double bound = (min * (intervals - interval) + max * interval) / intervals;
    const bool meantAsZero = std::abs(bound) < (max - min) * 1e-15L;
    return meantAsZero ? 0 : static_cast<double>(bound);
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
    if (intervals < 1 || intervals > MaxHistogramIntervals || !std::isfinite(min) || !std::isfinite(max) || min > max)
        throw Error(ErrorCode::InvalidArgument);

    std::vector<HistogramBucket> buckets;
    auto counted = sorted.begin();
    const auto add = [&](double lower, double upper, auto end, BucketKind kind) {
        buckets.push_back({lower, upper, static_cast<int>(end - counted), kind});
        counted = end;
    };

    add(min, min, std::ranges::lower_bound(sorted, min), BucketKind::BelowMinimum);
    for (int interval = 1; interval <= intervals; ++interval) {
        const double upper = interval == intervals ? max : BoundAfter(interval, intervals, min, max);
        add(buckets.back().Upper, upper, std::upper_bound(counted, sorted.end(), upper), BucketKind::Interval);
    }
    add(max, max, sorted.end(), BucketKind::AboveMaximum);
    return buckets;
}

} // namespace vellum::client
