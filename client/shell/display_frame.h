// Where the parts of the favourites display lie, and the frame that is painted around them.
#pragma once

#include <QRect>

class QPainter;

namespace vellum::client {

inline constexpr int SplitterThickness = 4;

struct DisplayGeometry
{
    QSize size;
    QRect toolbar;
    QRect tabs;
    QRect elements;
    QRect splitter;
    QRect summary;
};

// `ratio` is the share of the height that lies above the splitter.
DisplayGeometry LayOutDisplay(QSize size, QSize toolbar, double ratio, bool maximised);

// The ratio for a splitter that is dragged to `y`. The elements keep a quarter, and the splitter stays within reach.
double SplitterRatioAt(int y, int height);

void DrawDisplayFrame(QPainter& painter, const DisplayGeometry& geometry);

} // namespace vellum::client
