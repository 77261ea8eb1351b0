// The statistics of one value column of a result.
#pragma once

#include "platform/core/recordset.h"

#include <optional>
#include <vector>

namespace vellum::client {

// A figure that cannot be worked out, such as the variance of one value, is 0.
struct SeriesStatistics
{
    double Minimum = 0;
    double Maximum = 0;
    double Range = 0;
    double Mean = 0;
    double Median = 0;
    double Variance = 0; // of a sample
    double StdDeviation = 0;
    double Confidence95 = 0;
    double Confidence99 = 0;
    double Sum = 0;
    int Count = 0;
};

// The cells that are, or read as, finite numbers, in row order; True and False are none. Empty when there is no such
// field.
std::vector<double> GetNumericColumn(const Recordset& result, int field);

// The values may come in any order. Nothing when there are none.
std::optional<SeriesStatistics> CalcStatistics(std::vector<double> values);

} // namespace vellum::client
