// The QCustomPlot that shows a chart's content. It lays out and draws title, legend and axes, buffers the picture and
// exports it. The series are painted straight from their own points: it has no Gantt bars and no depth, and its graphs
// would copy every sample.
#pragma once

#include "platform/ui/chart/axis_ticks.h"
#include "platform/ui/chart/projection.h"

#include <QWidget>

#include <memory>

namespace vellum {

class Plot
{
public:
    // The content must outlive the plot.
    Plot(const ChartContent& content, QWidget* parent);
    ~Plot();
    Q_DISABLE_COPY_MOVE(Plot)

    QWidget& Widget();

    // Draws the content anew at the next paint event.
    void Invalidate();

    // As last drawn on the screen.
    Projection CurrentProjection() const;

    QImage Picture(QSize size, double pixelRatio);
    // Lays the chart out in `size` and stretches it over `target`. False when the device cannot be painted on.
    bool PaintOn(QPaintDevice& device, QSize size, const QRectF& target);

private:
    class View;
    std::unique_ptr<View> m_view;
};

} // namespace vellum
