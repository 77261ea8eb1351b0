// The small button with an arrow that the value editor and its calendar draw on their own surfaces.
#pragma once

#include <QRect>

class QPainter;
class QWidget;

namespace vellum::client {

inline constexpr int ArrowButtonWidth = 16;

void PaintArrowButton(QPainter& painter, const QWidget& surface, const QRect& rect, Qt::ArrowType arrow, bool pressed);

} // namespace vellum::client
