// Turns the mouse gestures on a chart into fixed axis ranges.
#pragma once

#include "platform/ui/chart/chart_content.h"
#include "platform/ui/chart/projection.h"

#include <QObject>

class QMouseEvent;
class QRubberBand;
class QWheelEvent;

namespace vellum {

class Plot;

class Zooming : public QObject
{
public:
    // Watches `chart`, which becomes its parent and which the plot fills.
    Zooming(QWidget& chart, ChartContent& content, Plot& plot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Drag
    {
        Qt::MouseButton button;
        QPoint start;
        Projection projection; // as it was at the start
    };

    bool CanZoom() const;
    void Press(const QMouseEvent& event);
    void Move(QPoint to);
    void Release(const QMouseEvent& event);
    void Turn(const QWheelEvent& event);
    Qt::Orientations WheelAxes(QPointF pointer) const;
    Qt::Orientations ZoomedAxes() const;
    void ShowBetween(const Projection& projection, const QRectF& pixels, Qt::Orientations axes);
    void ShowAll();

    QWidget& m_chart;
    ChartContent& m_content;
    Plot& m_plot;
    QRubberBand* m_band;
    std::optional<Drag> m_drag;
};

} // namespace vellum
