// How values become pixels. In the 3-D view this describes the front of the stage, and `depth` leads to its back.
#pragma once

#include "platform/ui/chart/chart_series.h"

#include <QPolygonF>
#include <QRectF>

namespace vellum {

class Projection
{
public:
    Projection(const QRectF& area, AxisRange x, AxisRange y, QPointF depth, double pixelRatio)
        : m_area(area)
        , m_x(x)
        , m_y(y)
        , m_xScale(area.width() / x.Size())
        , m_yScale(area.height() / y.Size())
        , m_depth(depth)
        , m_pixelRatio(pixelRatio)
    {
    }

    const QRectF& Area() const { return m_area; }
    AxisRange XRange() const { return m_x; }
    AxisRange YRange() const { return m_y; }
    QPointF Depth() const { return m_depth; }
    bool Is3D() const { return !m_depth.isNull(); }
    double PixelRatio() const { return m_pixelRatio; } // device pixels to one logical pixel

    double X(double value) const { return m_area.left() + (value - m_x.lower) * m_xScale; }
    double Y(double value) const { return m_area.bottom() - (value - m_y.lower) * m_yScale; }
    QPointF Pixel(ChartPoint point) const { return {X(point.x), Y(point.y)}; }
    ChartPoint Value(QPointF pixel) const
    {
        return {m_x.lower + (pixel.x() - m_area.left()) / m_xScale,
                m_y.lower + (m_area.bottom() - pixel.y()) / m_yScale};
    }

    bool Shows(ChartPoint point) const
    {
        return point.x >= m_x.lower && point.x <= m_x.upper && point.y >= m_y.lower && point.y <= m_y.upper;
    }

    // One of `count` equally deep layers of the stage, 0 being the one in front.
    Projection Layer(int index, int count) const
    {
        return {m_area.translated(m_depth * index / count), m_x, m_y, m_depth / count, m_pixelRatio};
    }

private:
    QRectF m_area;
    AxisRange m_x;
    AxisRange m_y;
    double m_xScale;
    double m_yScale;
    QPointF m_depth;
    double m_pixelRatio;
};

// The face that an edge sweeps on its way to the back.
inline QPolygonF Extruded(QPointF from, QPointF to, QPointF depth)
{
    return QPolygonF({from, to, to + depth, from + depth});
}

} // namespace vellum
