// The points of a line or point series, as two columns that are shared with the result they come from.
#pragma once

#include "platform/core/field.h"

#include <cmath>

namespace vellum {

// On a date-time axis a moment lies at its milliseconds since the epoch.
constexpr double AxisValue(Time time)
{
    return static_cast<double>(ToMilliseconds(time));
}

// Both have the same number of rows.
struct PointColumns
{
    Field x{{}, FieldType::Number}; // times or numbers
    Field y{{}, FieldType::Number};

    size_t Rows() const { return y.Numbers().size(); }

    double X(size_t row) const
    {
        if (x.Type() != FieldType::Time)
            return x.Numbers()[row];
        return x.Times()[row] == NullTime ? NullNumber : AxisValue(x.Times()[row]);
    }
    double Y(size_t row) const { return y.Numbers()[row]; }

    bool HasPoint(size_t row) const { return std::isfinite(X(row)) && std::isfinite(Y(row)); }
};

} // namespace vellum
