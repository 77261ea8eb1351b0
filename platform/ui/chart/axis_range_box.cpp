/*
 * Lets the user choose between an automatic axis range and two typed bounds. The fields start with
 * the range the chart shows now, as rounded text, and typing in either one turns the automatic
 * choice off. Reading goes the other way, and a field whose text is unchanged gives back the exact
 * value it was written from. The fault message and the resulting range rest on the same check, so
 * they cannot disagree.
 */
#include "platform/ui/chart/axis_range_box.h"

#include "platform/core/date_parser.h"
#include "platform/core/date_pattern.h"
#include "platform/core/number_text.h"
#include "platform/ui/chart/axis_scaling.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

#include <cmath>

namespace vellum {

// Write() uses m_isDateTime and m_shown, so both must be declared before the fields that are
// filled with it.
AxisRangeBox::AxisRangeBox(const ChartContent& content, AxisSide side)
    : QGroupBox(side == AxisSide::Left ? QStringLiteral("Left axis") : QStringLiteral("Bottom axis"))
    , m_isDateTime(content.Axis(side).IsDateTime())
    , m_shown(RangeToShow(content, side))
    , m_automatic(new QCheckBox(QStringLiteral("Automatic")))
    , m_minimum(new QLineEdit(Write(m_shown.lower)))
    , m_maximum(new QLineEdit(Write(m_shown.upper)))
{
    setObjectName(side == AxisSide::Left ? "leftAxis" : "bottomAxis");
    setFocusProxy(m_minimum);
    m_automatic->setChecked(!content.Axis(side).fixedRange);
    m_minimum->setObjectName("minimum");
    m_maximum->setObjectName("maximum");
    for (QLineEdit* field : {m_minimum, m_maximum}) {
        field->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00 AM  ")));
        // textEdited is sent for the user's typing only, not when code sets the text.
        connect(field, &QLineEdit::textEdited, this, [this] { m_automatic->setChecked(false); });
    }

    auto* layout = new QFormLayout(this);
    layout->addRow(m_automatic);
    layout->addRow(QStringLiteral("Minimum:"), m_minimum);
    layout->addRow(QStringLiteral("Maximum:"), m_maximum);
}

QString AxisRangeBox::Fault() const
{
    if (m_automatic->isChecked() || FixedRange())
        return {};
    return (m_isDateTime ? QStringLiteral("%1: please enter two dates and times, the minimum before the maximum.")
                         : QStringLiteral("%1: please enter two numbers, the minimum below the maximum."))
        .arg(title());
}

std::optional<AxisRange> AxisRangeBox::FixedRange() const
{
    const auto lower = Read(*m_minimum, m_shown.lower);
    const auto upper = Read(*m_maximum, m_shown.upper);
    // Equal bounds are refused too, since they would leave an axis without length.
    if (m_automatic->isChecked() || !lower || !upper || *lower >= *upper)
        return std::nullopt;
    return AxisRange{*lower, *upper};
}

QString AxisRangeBox::Write(double value) const
{
    if (m_isDateTime)
        return FormatGeneralDate(TimeFromMilliseconds(std::llround(value)));
    // More digits than this would be finer than a pixel.
    const double unit = std::pow(10.0, std::floor(std::log10(m_shown.Size())) - 3);
    // For a range of 250 the unit is 10^(2 - 3) = 0.1, so 12.3456 is written as 12.3. Adding 0.0
    // turns a negative zero into a plain one.
    return FormatNumber(std::round(value / unit) * unit + 0.0);
}

// A field that was left alone stands for the exact value, not for its rounded text.
std::optional<double> AxisRangeBox::Read(const QLineEdit& field, double shown) const
{
    // With 12.3456 shown as 12.3, an untouched field gives 12.3456, so accepting the box unchanged
    // does not shift the axis.
    if (field.text() == Write(shown))
        return shown;
    if (!m_isDateTime)
        return ParseNumber(field.text());
    const auto time = ParseDateTime(field.text());
    return time ? std::optional(AxisValue(*time)) : std::nullopt;
}

} // namespace vellum
