// Counts values into the bars of a histogram.
#pragma once

#include <span>
#include <vector>

namespace vellum::client {

inline constexpr int MaxHistogramIntervals = 32767;

enum class BucketKind { Interval = 0, BelowMinimum = 1, AboveMaximum = 2 };

struct HistogramBucket
{
    double Lower = 0;
    double Upper = 0;
    int Count = 0;
    BucketKind Kind = BucketKind::Interval;
};

// Ascending. False when there is nothing to sort.
bool SortDoubles(std::span<double> values);

// The bucket below `min`, the intervals, and the bucket above `max`. An interval holds its upper bound, the first one
// also its lower. Raises when `intervals` is not from 1 to MaxHistogramIntervals, or `min` is above `max`.
std::vector<HistogramBucket> BuildHistogramBuckets(int intervals, std::span<const double> sorted, double min,
                                                   double max);

} // namespace vellum::client
