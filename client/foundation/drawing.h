// The frames, lines, buttons and title bars that the controls paint themselves.
//
// Coordinates are logical pixels. Colours come from the palette of the widget that is being painted, and every function
// leaves the painter as it found it.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

namespace vellum::client {

enum class EdgeStyle { Raised = 0, Etched = 1, Sunken = 2 };
enum class TextAlignment { Left = 0, Right = 1, Centre = 2 };
enum class ButtonState { Normal = 0, Hot = 1, Pressed = 2 };

// A colour as controls persist it: 0x00BBGGRR, or one of these colours of the system.
enum OleColor : quint32 {
    ColorActiveCaption = 0x80000002,
    ColorInactiveCaption = 0x80000003,
    ColorWindow = 0x80000005,
    ColorWindowText = 0x80000008,
    ColorHighlight = 0x8000000D,
    ColorHighlightText = 0x8000000E,
    ColorButtonFace = 0x8000000F,
    ColorButtonShadow = 0x80000010,
    ColorGreyText = 0x80000011,
    ColorButtonText = 0x80000012,
    Color3DHighlight = 0x80000014,
};

QColor TranslateSysColor(quint32 colour);

// The nearest multiple of `step`, halves going to the even one.
double SnapToPixel(double value, double step = 1);

// One line, centred vertically, ending in an ellipsis when it is too long.
void PaintText(QPainter& painter, const QColor& colour, const QString& text, const QRect& box,
               TextAlignment alignment = TextAlignment::Left);

// An edge of two pixels and a bevel of one. Both begin one pixel left of and above (x1, y1) and end before (x2, y2), so
// (1, 1, width, height) frames a whole widget. A bevel cannot be etched.
void PaintEdge(QPainter& painter, EdgeStyle style, int x1, int y1, int x2, int y2, bool fill = false);
void PaintBevel(QPainter& painter, EdgeStyle style, int x1, int y1, int x2, int y2, bool fill = false);

// Etched lines: in rows y - 1 and y from x1 to before x2; in columns x and x + 1 from y1 - 1 to y2.
void PaintHorizontalLine(QPainter& painter, int x1, int x2, int y);
void PaintVerticalLine(QPainter& painter, int x, int y1, int y2);

// Two raised bars, together 6 by 22 pixels.
void PaintGripper(QPainter& painter, int x, int y);

// From (x1, y1) to before (x2, y2), with a border of one pixel.
void PaintRectangle(QPainter& painter, const QColor& border, const QColor& fill, int x1, int y1, int x2, int y2);

// A title bar from (x1, y1) to before (x2, y2). The text keeps out of the last `reserved` pixels, where buttons lie.
void PaintCaption(QPainter& painter, const QString& caption, int x1, int y1, int x2, int y2, bool active,
                  int reserved = 0);

// For a button that follows the mouse by itself, see CaptionButton.
void PaintCloseButton(QPainter& painter, const QRect& button, ButtonState state);
void PaintMaximiseButton(QPainter& painter, const QRect& button, ButtonState state, bool restoreGlyph);

} // namespace vellum::client
