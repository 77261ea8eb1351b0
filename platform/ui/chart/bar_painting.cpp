/*
 * Turns the bars of a group of series into pixel rectangles and paints them, as boxes if the
 * projection is 3-D. Upright and horizontal bars are laid out together, painted, and then given
 * their marks. Gantt bars are laid out per series, merged where they overlap, and painted layer
 * upon layer without marks. Layout yields a list of faces with colours, and painting needs nothing
 * else of the series. The sort for depth reorders that list in place, and the marks then follow
 * the new order.
 */
#include "platform/ui/chart/bar_painting.h"

#include "platform/core/number_text.h"
#include "platform/ui/chart/axis_scaling.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>

namespace vellum {

namespace {

constexpr double Fill = 0.76; // of the room between two positions
constexpr double WidestUprightBar = 120;
constexpr double ThickestHorizontalBar = 36;
constexpr double ThickestGanttBar = 20;
constexpr double SmallestOutlinedBar = 4;
constexpr int MarkGap = 4;
constexpr int MarkOverhang = 14; // into the margin right of the stage
// With more boxes than this the slanted edges are painted without antialiasing.
constexpr size_t MostSmoothBoxes = 100;

struct Bar
{
    QRectF face;
    QRgb colour;
    std::optional<double> mark;
};

// On whole device pixels, so that edges are crisp, and never thinner than one, so that no bar vanishes.
std::optional<QRectF> FaceBetween(QPointF corner, QPointF opposite, const Projection& projection)
{
    const QRectF& area = projection.Area();
    const double left = std::max(std::min(corner.x(), opposite.x()), area.left());
    const double right = std::min(std::max(corner.x(), opposite.x()), area.right());
    const double top = std::max(std::min(corner.y(), opposite.y()), area.top());
    const double bottom = std::min(std::max(corner.y(), opposite.y()), area.bottom());
    // Happens when the bar lies wholly beyond one side: in an area from 50 to 450, a bar from 10
    // to 30 gets left 50 and right 30. A bar of no length inside the area passes and is widened
    // below.
    if (left > right || top > bottom)
        return std::nullopt;

    const auto snap = [ratio = projection.PixelRatio()](double value) { return std::round(value * ratio) / ratio; };
    // A bar that is too thin grows up from its bottom and right from its left edge. With a ratio
    // of 1, a bar of no height at 80 covers 79 to 80, so it still stands on its base line.
    return QRectF(QPointF(snap(left), std::min(snap(top), snap(bottom) - 1)),
                  QPointF(std::max(snap(right), snap(left) + 1), snap(bottom)));
}

std::vector<Bar> ValueBars(std::span<const ChartSeries* const> group, const Projection& projection)
{
    std::vector<Bar> bars;
    const auto count = static_cast<double>(group.size());
    for (size_t index = 0; index < group.size(); ++index) {
        const ChartSeries& series = *group[index];
        const bool upright = series.Kind() == SeriesKind::Bars;
        // The distance in pixels between neighbouring positions, which the bars of all series in
        // the group share.
        const double pitch = BarPitch(series)
                           * (upright ? projection.Area().width() / projection.XRange().Size()
                                      : projection.Area().height() / projection.YRange().Size());
        // Where bars are a few pixels wide, gaps between them cost more than they give.
        const double share = pitch / count;
        // With a pitch of 50 and two series the share is 25 and each bar 19 thick. With a pitch of
        // 6 the share is 3, and the bars fill it without gaps.
        const double thickness = std::min(share < SmallestOutlinedBar ? share : share * Fill,
                                          upright ? WidestUprightBar : ThickestHorizontalBar);
        // Centres the group on its position: two bars 19 thick start at -19 and 0, three at -28.5,
        // -9.5 and 9.5.
        const double offset = (static_cast<double>(index) - count / 2) * thickness;

        for (const ChartPoint& point : series.Bars()) {
            const double length = upright ? point.y : point.x;
            // FaceBetween would make a visible line of a bar without length. Only a series with
            // marks wants one, to carry its number.
            if (length == 0 && !series.valueMarks)
                continue;
            const QPointF tip = projection.Pixel(point);
            const auto face = upright ? FaceBetween({tip.x() + offset, tip.y()},
                                                    {tip.x() + offset + thickness, projection.Y(0)}, projection)
                                      : FaceBetween({tip.x(), tip.y() + offset},
                                                    {projection.X(0), tip.y() + offset + thickness}, projection);
            if (face)
                bars.push_back({*face, series.colour.rgb(), series.valueMarks ? std::optional(length) : std::nullopt});
        }
    }
    return bars;
}

// Events by the thousand fall on the same pixels. This gathers the bars of one colour in one lane, so that those that
// overlap are painted as one.
class Track
{
public:
    void Add(const QRectF& face)
    {
        // The left edge serves as an index and so must not be negative. Of bars that start in the
        // same column only the longest counts, since it covers the others.
        const auto column = static_cast<size_t>(face.left());
        m_rightEdges.resize(std::max(m_rightEdges.size(), column + 1));
        m_rightEdges[column] = std::max(m_rightEdges[column], static_cast<float>(face.right()));
        // Any face will do, because only its top and height are used and the faces of one track
        // agree in these.
        m_lane = face;
    }

    void AppendTo(std::vector<Bar>& bars, QRgb colour) const
    {
        // The right end of what is painted so far. Columns in which no bar starts hold 0 and are
        // passed over, as are bars that end within the covered part.
        double covered = 0;
        for (size_t column = 0; column < m_rightEdges.size(); ++column) {
            const auto left = static_cast<double>(column);
            if (m_rightEdges[column] <= covered)
                continue;
            // Bars that merely touch stay apart, unless the second is too thin to have an outline.
            const bool thin = m_rightEdges[column] - left < SmallestOutlinedBar;
            // Bars 10 to 20, 15 to 30 and 30 to 40 become two, 10 to 30 and 30 to 40; a last one
            // from 30 to 32 would be joined to the first. The test for 0 makes each track begin a
            // bar of its own, as back() would otherwise be a bar of the track before.
            if (covered == 0 || left > covered || (left == covered && !thin))
                bars.push_back({QRectF(left, m_lane.top(), 0, m_lane.height()), colour, std::nullopt});
            covered = m_rightEdges[column];
            bars.back().face.setRight(covered);
        }
    }

private:
    std::vector<float> m_rightEdges; // of the longest bar that starts in each column of pixels
    QRectF m_lane;
};

std::vector<Bar> GanttBars(const ChartSeries& series, double thickness, const Projection& projection)
{
    // Rounding the middle gives all bars of a lane exactly the same key. The map also settles the
    // order of flat bars: by colour value, then from the top lane down.
    std::map<std::pair<QRgb, double>, Track> tracks;
    const double half = std::round(thickness / 2);
    for (int index = 0; index < series.Count(); ++index) {
        const QPointF start = projection.Pixel(series.Bars()[index]);
        const double middle = std::round(start.y());
        const QPointF end(projection.X(series.Ends()[index]), middle + half);
        if (const auto face = FaceBetween({start.x(), middle - half}, end, projection))
            tracks[{series.BarColour(index), middle}].Add(*face);
    }
    std::vector<Bar> bars;
    for (const auto& [key, track] : tracks)
        track.AppendTo(bars, key.first);
    return bars;
}

void PaintBar(QPainter& painter, const Bar& bar, QPointF depth)
{
    const QColor colour(bar.colour);
    const QRectF& face = bar.face;
    // The top and right sides go first, and the face then covers their inner edges. The top is
    // lighter than the face, except for bright colours, which have little room left to lighten and
    // are darkened instead.
    if (!depth.isNull()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour.value() < 200 ? colour.lighter(150) : colour.darker(118));
        painter.drawConvexPolygon(Extruded(face.topLeft(), face.topRight(), depth));
        painter.setBrush(colour.darker(160));
        painter.drawConvexPolygon(Extruded(face.topRight(), face.bottomRight(), depth));
    }
    if (std::min(face.width(), face.height()) < SmallestOutlinedBar) {
        painter.fillRect(face, colour);
        return;
    }
    // The darker rectangle stays visible as an outline one pixel wide around the inner one.
    painter.fillRect(face, colour.darker(140));
    painter.fillRect(face.adjusted(1, 1, -1, -1), colour);
}

// The viewer looks from the upper right, so bars are painted from the lower left.
void PaintInDepthOrder(QPainter& painter, std::vector<Bar>& bars, QPointF depth)
{
    // Lowest bottom edge first, and from left to right among equals, so each box covers the sides
    // of those behind it. Flat bars keep the order they came in.
    if (!depth.isNull())
        std::ranges::sort(bars, {}, [](const Bar& bar) { return std::pair(-bar.face.bottom(), bar.face.left()); });
    // Only the slanted edges of boxes gain from smoothing, as the faces already lie on whole
    // pixels.
    painter.setRenderHint(QPainter::Antialiasing, !depth.isNull() && bars.size() <= MostSmoothBoxes);
    for (const Bar& bar : bars)
        PaintBar(painter, bar, depth);
}

// From the last bar back, which in a ranking is the longest. A mark that would cover another is left out.
void PaintMarks(QPainter& painter, const std::vector<Bar>& bars, bool upright, QPointF depth, double rightEdge)
{
    const QFontMetricsF metrics(painter.font());

    QRectF previous;
    for (auto bar = bars.rbegin(); bar != bars.rend(); ++bar) {
        if (!bar->mark)
            continue;
        const QString text = FormatNumber(*bar->mark);
        QRectF place(0, 0, metrics.horizontalAdvance(text), metrics.ascent());
        // Shifted by half the depth, this is the middle of the box. The other half, added below,
        // takes the mark clear of its back edge: with a face top at 100 and a depth of -10, the
        // mark ends at 86.
        const QRectF tip = bar->face.translated(depth / 2);
        if (upright)
            place.moveCenter({tip.center().x(), tip.top() + depth.y() / 2 - MarkGap - place.height() / 2});
        else
            place.moveCenter({tip.right() + depth.x() / 2 + MarkGap + place.width() / 2, tip.center().y()});
        // Compares with the last mark painted, not the last one tried. With marks 12 high on
        // horizontal bars 8 apart, every second one is painted. Horizontal bars compare heights
        // only, so marks in overlapping rows clash even when they are far apart sideways.
        const bool clashes =
            upright ? place.intersects(previous) : place.top() < previous.bottom() && place.bottom() > previous.top();
        if (clashes)
            continue;
        const bool inside = !upright && place.right() > rightEdge + MarkOverhang;
        // A mark that would run off the right side moves onto the end of its bar. Taking back half
        // the depth centres it on the front face, where the ink must contrast with the bar's
        // colour.
        if (inside)
            place.moveTo(bar->face.right() - MarkGap - place.width(), place.top() - depth.y() / 2);
        painter.setPen(inside && qGray(bar->colour) < 128 ? Qt::white : Qt::black);
        painter.drawText(place, Qt::AlignCenter | Qt::TextDontClip, text);
        previous = place;
    }
}

// Boxes as deep as the stage would hide their neighbours and dwarf their own faces.
QPointF DepthFor(double thickness, const Projection& projection)
{
    // Scales the depth so that it rises no higher than the given thickness: a depth of (20, -10)
    // becomes (10, -5) for a thickness of 5 and stays whole from 10 upwards.
    return projection.Is3D() ? projection.Depth() * std::min(1.0, thickness / -projection.Depth().y()) : QPointF();
}

void PaintGantt(QPainter& painter, std::span<const ChartSeries* const> group, const Projection& projection)
{
    const double lane = projection.Area().height() / projection.YRange().Size();
    const double thickest = std::min(lane * (projection.Is3D() ? 0.5 : 0.66), ThickestGanttBar);
    // The series with the greatest barHeight gets the full thickness and the others their
    // proportion. In flat lanes of 24 pixels the thickest is 15.84, and a series of height 2
    // beside one of 4 gets 7.92. The group must not be empty.
    const int highest = std::ranges::max(group, {}, &ChartSeries::barHeight)->barHeight;

    std::vector<std::vector<Bar>> layers;
    for (const ChartSeries* series : group)
        layers.push_back(GanttBars(*series, thickest * series->barHeight / highest, projection));
    // Later series lie on the faces of the first, so only that one has depth.
    for (auto& bars : layers)
        PaintInDepthOrder(painter, bars, &bars == &layers.front() ? DepthFor(thickest * 0.45, projection) : QPointF());
}

} // namespace

void PaintBars(QPainter& painter, std::span<const ChartSeries* const> group, const Projection& projection)
{
    // The first series decides for the whole group, which therefore must not be empty.
    const SeriesKind kind = group.front()->Kind();
    if (kind == SeriesKind::Gantt) {
        PaintGantt(painter, group, projection);
        return;
    }
    std::vector<Bar> bars = ValueBars(group, projection);
    if (bars.empty())
        return;
    const bool upright = kind == SeriesKind::Bars;
    // The first bar stands for all, so this comes before the sort and needs the check for an empty
    // list. Upright bars count as at least 6 thick, or thin ones would have almost no depth.
    const QPointF depth =
        DepthFor(upright ? std::max(6.0, bars.front().face.width()) : bars.front().face.height() * 0.3, projection);
    PaintInDepthOrder(painter, bars, depth);
    PaintMarks(painter, bars, upright, depth, projection.Area().right() + projection.Depth().x());
}

} // namespace vellum
