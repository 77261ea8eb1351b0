// The part of the chart editor that sets the range of one axis.
#pragma once

#include "platform/ui/chart/chart_content.h"

#include <QGroupBox>

class QCheckBox;
class QLineEdit;

namespace vellum {

class AxisRangeBox : public QGroupBox
{
public:
    AxisRangeBox(const ChartContent& content, AxisSide side);

    // What to tell the user about the range as typed; empty when it is good.
    QString Fault() const;
    // Nothing for an automatic axis, and while there is a fault.
    std::optional<AxisRange> FixedRange() const;

private:
    QString Write(double value) const;
    std::optional<double> Read(const QLineEdit& field, double shown) const;

    bool m_isDateTime;
    AxisRange m_shown;
    QCheckBox* m_automatic;
    QLineEdit* m_minimum;
    QLineEdit* m_maximum;
};

} // namespace vellum
