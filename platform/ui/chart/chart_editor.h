// The dialog in which the user sets a chart's title, legend, axis ranges, and each series' colour and visibility.
#pragma once

#include "platform/ui/chart/chart_content.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace vellum {

class AxisRangeBox;

// It keeps no reference to the chart, which a timer may draw anew or delete while the dialog is open.
class ChartEditor : public QDialog
{
public:
    explicit ChartEditor(const ChartContent& content);

    void ApplyTo(ChartContent& content) const;

    // Stays open, with a message, while a range is not valid.
    void accept() override;

private:
    QWidget* MakeSeriesBox(const ChartContent& content);
    void ChooseColour();

    QCheckBox* m_titleVisible;
    QLineEdit* m_title;
    QCheckBox* m_legendVisible;
    AxisRangeBox* m_leftAxis;
    AxisRangeBox* m_bottomAxis;
    QListWidget* m_series;
};

} // namespace vellum
