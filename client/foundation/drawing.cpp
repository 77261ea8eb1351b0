/*
 * Paints edges, captions, text and button glyphs in the colours of the palette. Edges and bevels
 * are built from one-pixel rings, which PaintRings lays from the outside inwards; captions and
 * glyphs are put together from filled rectangles and the smaller painting functions. The helpers
 * take their colours through Colour, so the widget being painted decides the look. Where pen or
 * font is changed, SavedState puts the painter back.
 */
#include "client/foundation/drawing.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace vellum::client {
namespace {

// One pixel all round a rectangle, lit from the top left.
struct Ring
{
    QPalette::ColorRole topLeft;
    QPalette::ColorRole bottomRight;
};

constexpr Ring RaisedOuter{QPalette::Button, QPalette::Dark};
constexpr Ring RaisedInner{QPalette::Light, QPalette::Mid};
constexpr Ring SunkenOuter{QPalette::Mid, QPalette::Light};
constexpr Ring SunkenInner{QPalette::Dark, QPalette::Button};

// Restores the painter when the scope ends, by whichever way it is left.
class SavedState
{
public:
    explicit SavedState(QPainter& painter)
        : m_painter(painter)
    {
        painter.save();
    }
    ~SavedState() { m_painter.restore(); }
    Q_DISABLE_COPY_MOVE(SavedState)

private:
    QPainter& m_painter;
};

QColor Colour(const QPainter& painter, QPalette::ColorRole role)
{
    // The device is no widget when painting goes to a pixmap, for instance; the application's
    // palette then serves.
    const auto* widget = dynamic_cast<const QWidget*>(painter.device());
    return (widget ? widget->palette() : QApplication::palette()).color(role);
}

QRect Between(int x1, int y1, int x2, int y2)
{
    // The second corner is exclusive: Between(2, 3, 10, 8) is 8 wide and 5 high, and its last
    // pixel is (9, 7).
    return {x1, y1, x2 - x1, y2 - y1};
}

// Lines are filled rectangles throughout, which lie on whole pixels at every scale.
void PaintOutline(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    if (rect.isEmpty())
        return;
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, topLeft);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height(), topLeft);
    // Painted after the lit sides, so the top right and bottom left corner pixels take the
    // bottomRight colour.
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bottomRight);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottomRight);
}

void PaintRings(QPainter& painter, QRect rect, std::initializer_list<Ring> fromOutside, bool fill = false)
{
    for (const auto& ring : fromOutside) {
        PaintOutline(painter, rect, Colour(painter, ring.topLeft), Colour(painter, ring.bottomRight));
        // Each ring leaves a rectangle one pixel smaller on every side for the next one, and the
        // fill covers what remains.
        rect.adjust(1, 1, -1, -1);
    }
    if (fill && !rect.isEmpty())
        painter.fillRect(rect, Colour(painter, QPalette::Button));
}

// Cuts at the end of a word where it can. If "Main pump pressure" is elided to "Main pump pre…",
// kept is 13, the last space at or before that is at 9, and the result is "Main pump…". A first
// word that is itself too long stays cut in the middle.
QString Shortened(const QString& text, const QFontMetrics& metrics, int width)
{
    auto shown = metrics.elidedText(text, Qt::ElideRight, width);
    const auto kept = shown.size() - 1;
    if (shown == text || kept <= 0)
        return shown;
    const auto wordEnd = text.lastIndexOf(u' ', kept);
    return wordEnd > 0 ? text.left(wordEnd) + shown.back() : shown;
}

// Paints the face and gives the box of the glyph, whose corners both belong to it.
QRect PaintButtonFace(QPainter& painter, const QRect& button, ButtonState state)
{
    painter.fillRect(button, Colour(painter, QPalette::Button));
    if (state == ButtonState::Hot)
        PaintRings(painter, button, {RaisedInner});
    else if (state == ButtonState::Pressed)
        PaintRings(painter, button, {SunkenOuter});

    // A pressed button's glyph moves one pixel right and down. In a 16 by 16 button at the origin
    // the centre is (8, 8), so the box runs from 4 to 11 both ways, or from 5 to 12 when pressed.
    const auto centre = QRectF(button).center() + (state == ButtonState::Pressed ? QPointF(1, 1) : QPointF());
    const auto at = [&](int offset) {
        return QPointF(SnapToPixel(centre.x() + offset), SnapToPixel(centre.y() + offset)).toPoint();
    };
    return {at(-4), at(3)};
}

// A window whose title bar is two pixels thick, one of them above `box`.
void PaintWindowGlyph(QPainter& painter, const QRect& box)
{
    const auto ink = Colour(painter, QPalette::ButtonText);
    // The outline lies one pixel outside the box at the top and left: a box from 4 to 11 gives a
    // window from 3 to 11. The line below then thickens its top edge.
    PaintRectangle(painter, ink, Colour(painter, QPalette::Button), box.left() - 1, box.top() - 1, box.right() + 1,
                   box.bottom() + 1);
    painter.fillRect(box.left(), box.top(), box.width(), 1, ink);
}

} // namespace

QColor TranslateSysColor(quint32 colour)
{
    const auto palette = QApplication::palette();
    switch (colour) {
    case ColorActiveCaption:
    case ColorHighlight:
        return palette.color(QPalette::Highlight);
    case ColorInactiveCaption:
    case ColorButtonShadow:
        return palette.color(QPalette::Mid);
    case ColorWindow:
        return palette.color(QPalette::Base);
    case ColorWindowText:
        return palette.color(QPalette::Text);
    case ColorHighlightText:
        return palette.color(QPalette::HighlightedText);
    case ColorButtonFace:
        return palette.color(QPalette::Button);
    case ColorGreyText:
        return palette.color(QPalette::PlaceholderText);
    case ColorButtonText:
        return palette.color(QPalette::ButtonText);
    case Color3DHighlight:
        return palette.color(QPalette::Light);
    default:
        break;
    }
    // Any other value with its highest bit set is no plain colour and gets the window colour.
    if (static_cast<qint32>(colour) < 0)
        return palette.color(QPalette::Window);
    // Red is in the lowest byte here, while Qt's functions expect blue there, hence the exchange:
    // 0x0000FF gives pure red.
    return {qBlue(colour), qGreen(colour), qRed(colour)};
}

// Rounds to the nearest multiple of step, which must not be 0: 7.3 with a step of 0.5 becomes 7.5.
double SnapToPixel(double value, double step)
{
    return step * std::nearbyint(value / step);
}

void PaintText(QPainter& painter, const QColor& colour, const QString& text, const QRect& box, TextAlignment alignment)
{
    const SavedState saved(painter);
    const auto horizontal = alignment == TextAlignment::Right  ? Qt::AlignRight
                          : alignment == TextAlignment::Centre ? Qt::AlignHCenter
                                                               : Qt::AlignLeft;
    painter.setPen(colour);
    // The text is shortened with the metrics of the painter's current font, so a caller must set
    // the font before calling.
    painter.drawText(box, horizontal | Qt::AlignVCenter | Qt::TextSingleLine,
                     Shortened(text, painter.fontMetrics(), box.width()));
}

void PaintEdge(QPainter& painter, EdgeStyle style, int x1, int y1, int x2, int y2, bool fill)
{
    // Coordinates count from 1 and include both ends: 1, 1, 10, 10 covers the pixels 0 to 9 each
    // way.
    const auto rect = Between(x1 - 1, y1 - 1, x2, y2);
    if (style == EdgeStyle::Raised)
        PaintRings(painter, rect, {RaisedOuter, RaisedInner}, fill);
    else if (style == EdgeStyle::Etched)
        PaintRings(painter, rect, {SunkenOuter, RaisedInner}, fill);
    else if (style == EdgeStyle::Sunken)
        PaintRings(painter, rect, {SunkenOuter, SunkenInner}, fill);
}

// The thinner relative of PaintEdge, with one ring and the same coordinates. A style other than
// raised or sunken paints nothing, not even the fill.
void PaintBevel(QPainter& painter, EdgeStyle style, int x1, int y1, int x2, int y2, bool fill)
{
    const auto rect = Between(x1 - 1, y1 - 1, x2, y2);
    if (style == EdgeStyle::Raised)
        PaintRings(painter, rect, {RaisedInner}, fill);
    else if (style == EdgeStyle::Sunken)
        PaintRings(painter, rect, {SunkenOuter}, fill);
}

void PaintHorizontalLine(QPainter& painter, int x1, int x2, int y)
{
    // A groove two pixels high: for y = 10 the darker line is in pixel row 9 and the light one in
    // row 10. The column x2 is not painted.
    painter.fillRect(Between(x1, y - 1, x2, y), Colour(painter, QPalette::Mid));
    painter.fillRect(Between(x1, y, x2, y + 1), Colour(painter, QPalette::Light));
}

void PaintVerticalLine(QPainter& painter, int x, int y1, int y2)
{
    // The groove takes the columns x and x + 1. Its rows run from y1 - 1 to y2 inclusive, so 3 and
    // 8 paint the rows 2 to 8.
    painter.fillRect(Between(x, y1 - 1, x + 1, y2 + 1), Colour(painter, QPalette::Mid));
    painter.fillRect(Between(x + 1, y1 - 1, x + 2, y2 + 1), Colour(painter, QPalette::Light));
}

void PaintGripper(QPainter& painter, int x, int y)
{
    constexpr QSize Bar(3, 22);
    // Two raised bars side by side, together 6 by 22 pixels with (x, y) as their top left corner.
    PaintRings(painter, {QPoint(x, y), Bar}, {RaisedInner});
    PaintRings(painter, {QPoint(x + Bar.width(), y), Bar}, {RaisedInner});
}

void PaintRectangle(QPainter& painter, const QColor& border, const QColor& fill, int x1, int y1, int x2, int y2)
{
    const auto rect = Between(x1, y1, x2, y2);
    if (rect.isEmpty())
        return;
    // The fill covers the border's pixels too, so the border has to come second.
    painter.fillRect(rect, fill);
    PaintOutline(painter, rect, border, border);
}

void PaintCaption(QPainter& painter, const QString& caption, int x1, int y1, int x2, int y2, bool active, int reserved)
{
    const auto bar = Between(x1, y1, x2, y2);
    if (bar.isEmpty())
        return;
    const auto base = active ? Colour(painter, QPalette::Highlight) : Colour(painter, QPalette::Mid).lighter(112);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, active ? base.darker(115) : base);
    gradient.setColorAt(1, base.lighter(112));
    constexpr int PaletteDepth = 8;
    // A device with at most 8 bits per pixel gets the flat base colour in place of the gradient.
    painter.fillRect(bar, painter.device()->depth() > PaletteDepth ? QBrush(gradient) : QBrush(base));

    const SavedState saved(painter);
    auto font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    PaintText(painter, Colour(painter, active ? QPalette::HighlightedText : QPalette::ButtonText), caption,
              bar.adjusted(5, 0, -2 - reserved, 0));
}

void PaintCloseButton(QPainter& painter, const QRect& button, ButtonState state)
{
    const auto cross = PaintButtonFace(painter, button, state);
    const auto ink = Colour(painter, QPalette::ButtonText);
    // Two strokes, each 2 pixels wide, run over one row fewer than the box has. In a box from 4 to
    // 11 they begin at columns 4 and 10, meet at 7 in the fourth row, and end at 10 and 4 in the
    // seventh.
    for (int step = 0; step < cross.height() - 1; ++step) {
        painter.fillRect(cross.left() + step, cross.top() + step, 2, 1, ink);
        painter.fillRect(cross.right() - 1 - step, cross.top() + step, 2, 1, ink);
    }
}

void PaintMaximiseButton(QPainter& painter, const QRect& button, ButtonState state, bool restoreGlyph)
{
    const auto glyph = PaintButtonFace(painter, button, state);
    if (restoreGlyph) {
        // The rear window, at the upper right, is painted first, so that the fill of the front one
        // at the lower left hides the part where they overlap.
        PaintWindowGlyph(painter, glyph.adjusted(2, 0, 0, -3));
        PaintWindowGlyph(painter, glyph.adjusted(0, 3, -2, 0));
    } else {
        PaintWindowGlyph(painter, glyph);
    }
}

} // namespace vellum::client
