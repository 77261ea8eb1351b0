#include "client/shell/display_frame.h"

#include "client/foundation/drawing.h"

#include <algorithm>

namespace vellum::client {

namespace {

int HeaderBottom(const DisplayGeometry& geometry)
{
    return geometry.toolbar.y() + geometry.toolbar.height() + 3;
}

QRect Between(int left, int top, int right, int bottom)
{
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

} // namespace

DisplayGeometry LayOutDisplay(QSize size, QSize toolbar, double ratio, bool maximised)
{
    const int width = size.width();
    const int splitterTop = static_cast<int>(SnapToPixel(size.height() * ratio));

    DisplayGeometry geometry{size};
    geometry.toolbar = {QPoint(13, 5), toolbar};
    geometry.tabs = Between(13 + toolbar.width() + 5, 5, width - 10, 5 + toolbar.height());
    geometry.elements = maximised ? QRect({}, size) : Between(1, HeaderBottom(geometry), width - 1, splitterTop - 2);
    geometry.splitter = {0, splitterTop, width, SplitterThickness};
    geometry.summary = Between(0, splitterTop + SplitterThickness + 1, width, size.height());
    return geometry;
}

double SplitterRatioAt(int y, int height)
{
    return std::max<double>(std::min(y, height - SplitterThickness), height * 0.25) / std::max(height, 1);
}

void DrawDisplayFrame(QPainter& painter, const DisplayGeometry& geometry)
{
    const int width = geometry.size.width();
    const int headerBottom = HeaderBottom(geometry);
    const int splitterTop = geometry.splitter.y();
    const auto face = TranslateSysColor(ColorButtonFace);
    const auto window = TranslateSysColor(ColorWindow);

    PaintEdge(painter, EdgeStyle::Sunken, 1, 1, width, splitterTop);
    PaintRectangle(painter, face, face, 1, 1, width - 2, headerBottom);
    PaintGripper(painter, 6, 5);
    PaintRectangle(painter, window, window, 1, headerBottom, width - 2, splitterTop - 2);
    // The tabs are as high as the toolbar, so one bevel goes round both.
    PaintBevel(painter, EdgeStyle::Raised, 2, 2, width - 1, headerBottom);
    PaintVerticalLine(painter, geometry.toolbar.x() + geometry.toolbar.width() + 2, 8, 24);
}

} // namespace vellum::client
