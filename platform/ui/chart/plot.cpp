#include "platform/ui/chart/plot.h"

#include "platform/ui/chart/axis_scaling.h"
#include "platform/ui/chart/legend.h"
#include "platform/ui/chart/stage_painting.h"

#include <qcustomplot.h>

namespace vellum {

namespace {

constexpr QColor InkColour(48, 48, 48);
constexpr QColor AxisColour(110, 110, 110);

constexpr int EdgeGap = 6;
constexpr int LabelSize = 11;
constexpr int TitleSize = 14;
// A chart lower than this gives the data the room of what can be spared: the top margin and the title of a time axis.
constexpr int RoomyHeight = 120;

// A part of the picture that a function paints.
class Painting : public QCPLayerable
{
public:
    Painting(QCustomPlot* plot, const QString& layer, std::function<void(QPainter&)> paint)
        : QCPLayerable(plot, layer)
        , m_paint(std::move(paint))
    {
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter*) const override {}
    void draw(QCPPainter* painter) override { m_paint(*painter); }

private:
    std::function<void(QPainter&)> m_paint;
};

} // namespace

class Plot::View : public QCustomPlot
{
public:
    View(const ChartContent& content, QWidget* parent);

    void Invalidate();
    Projection CurrentProjection() const;
    // For an export, which lays the chart out in a size of its own.
    void Prepare(QSize size, double pixelRatio);

protected:
    void updateLayout() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent*) override { m_stale = true; }

private:
    void StyleAxis(QCPAxis& axis);
    void ArrangeRows(QSize size);
    void LabelAxis(AxisSide side);

    const ChartContent& m_content;
    QCPAxisRect* m_stage;
    QFont m_labelFont;
    std::vector<AxisTick> m_leftTicks;
    std::vector<AxisTick> m_bottomTicks;
    QPoint m_depth;
    double m_pixelRatio = 1;
    bool m_low = false;
    bool m_stale = true;
};

Plot::View::View(const ChartContent& content, QWidget* parent)
    : QCustomPlot(parent)
    , m_content(content)
    , m_stage(axisRect())
    , m_labelFont(font())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Cached labels are pictures, which blur when the scale changes.
    setPlottingHint(QCP::phCacheLabels, false);
    // A new plot queues a drawing of its own. Were that to paint at once, ours would fall inside it and be skipped.
    setPlottingHint(QCP::phImmediateRefresh, false);
    // Nothing is drawn above the legend, and a buffered layer costs a second picture of the whole chart.
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    plotLayout()->setRowSpacing(0);
    m_stage->setMinimumSize(1, 1);
    // In pixels: a size in points would grow with a printer's resolution, on top of the scaling.
    m_labelFont.setPixelSize(LabelSize);
    StyleAxis(*xAxis);
    StyleAxis(*yAxis);

    new Painting(this, QStringLiteral("grid"), [this](QPainter& painter) {
        if (!m_stage->rect().isEmpty())
            PaintBackdrop(painter, CurrentProjection(), m_bottomTicks, m_leftTicks);
    });
    new Painting(this, QStringLiteral("main"), [this](QPainter& painter) {
        painter.setFont(m_labelFont);
        if (!m_stage->rect().isEmpty())
            PaintSeries(painter, m_content, CurrentProjection());
    });
}

void Plot::View::StyleAxis(QCPAxis& axis)
{
    axis.setTicker(QSharedPointer<QCPAxisTickerText>::create());
    axis.grid()->setVisible(false);
    axis.setBasePen(QPen(AxisColour));
    axis.setTickPen(QPen(AxisColour));
    axis.setTickLength(0, 4);
    axis.setSubTicks(false);
    axis.setTickLabelFont(m_labelFont);
    axis.setTickLabelColor(InkColour);
    axis.setTickLabelPadding(3);
    axis.setLabelFont(m_labelFont);
    axis.setLabelColor(InkColour);
    axis.setLabelPadding(3);
    axis.setPadding(4);
}

void Plot::View::Invalidate()
{
    m_stale = true;
    update();
}

Projection Plot::View::CurrentProjection() const
{
    const auto rangeOf = [](const QCPAxis* axis) { return AxisRange{axis->range().lower, axis->range().upper}; };
    // QCustomPlot counts upwards from the last row of pixels, not from the edge below it.
    return {QRectF(m_stage->rect()).translated(0, -1), rangeOf(xAxis), rangeOf(yAxis), m_depth, m_pixelRatio};
}

void Plot::View::Prepare(QSize size, double pixelRatio)
{
    m_pixelRatio = pixelRatio;
    m_depth = StageDepth(m_content, size);
    m_low = size.height() < RoomyHeight;
    m_stage->setMinimumMargins({EdgeGap, (m_low ? 1 : 2) * EdgeGap - m_depth.y(), 3 * EdgeGap + m_depth.x(), EdgeGap});
    for (const auto& [side, axis] : {std::pair(AxisSide::Left, yAxis), std::pair(AxisSide::Bottom, xAxis)}) {
        const AxisRange range = RangeToShow(m_content, side);
        axis->setRange(range.lower, range.upper);
    }
    ArrangeRows(size);
}

void Plot::View::ArrangeRows(QSize size)
{
    QCPLayoutGrid& rows = *plotLayout();
    rows.take(m_stage);
    rows.clear();

    if (m_content.titleVisible && !m_content.title.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        bold.setPixelSize(TitleSize);
        const QString text = QFontMetrics(bold).elidedText(m_content.title, Qt::ElideRight, size.width() - 2 * EdgeGap);
        auto* title = new QCPTextElement(this, text, bold);
        title->setMargins({0, EdgeGap, 0, 0});
        rows.addElement(rows.rowCount(), 0, title);
    }
    rows.addElement(rows.rowCount(), 0, m_stage);
    if (m_content.legendVisible)
        AddLegend(rows, m_content, m_labelFont, size);
}

// How many labels fit depends on the length of the axis, and that on the labels of the other axis.
void Plot::View::updateLayout()
{
    for (const AxisSide side : {AxisSide::Left, AxisSide::Bottom, AxisSide::Left, AxisSide::Bottom}) {
        QCustomPlot::updateLayout();
        LabelAxis(side);
    }
    QCustomPlot::updateLayout();
}

void Plot::View::LabelAxis(AxisSide side)
{
    const bool left = side == AxisSide::Left;
    const AxisRoom room{left ? m_stage->height() : m_stage->width(), viewport().width() * 2 / 5,
                        QFontMetrics(m_labelFont), m_low};
    std::vector<AxisTick>& ticks = left ? m_leftTicks : m_bottomTicks;
    ticks = TicksFor(m_content, side, room);

    QMap<double, QString> labels;
    for (const AxisTick& tick : ticks)
        labels.insert(tick.position, tick.label);
    QCPAxis& axis = left ? *yAxis : *xAxis;
    axis.ticker().staticCast<QCPAxisTickerText>()->setTicks(labels);
    const QString title = m_low && m_content.Axis(side).IsDateTime() ? QString() : m_content.Axis(side).title;
    axis.setLabel(room.metrics.elidedText(title, Qt::ElideRight, room.length + 4 * EdgeGap));
    axis.setTicks(!ticks.empty());
    axis.setTickLabels(!ticks.empty());
}

void Plot::View::paintEvent(QPaintEvent* event)
{
    if (m_stale || m_pixelRatio != devicePixelRatioF()) {
        m_stale = false;
        setBufferDevicePixelRatio(devicePixelRatioF());
        setViewport(rect());
        Prepare(size(), devicePixelRatioF());
        replot(rpQueuedRefresh);
    }
    QCustomPlot::paintEvent(event);
}

Plot::Plot(const ChartContent& content, QWidget* parent)
    : m_view(std::make_unique<View>(content, parent))
{
}

Plot::~Plot() = default;

QWidget& Plot::Widget()
{
    return *m_view;
}

void Plot::Invalidate()
{
    m_view->Invalidate();
}

Projection Plot::CurrentProjection() const
{
    return m_view->CurrentProjection();
}

QImage Plot::Picture(QSize size, double pixelRatio)
{
    QImage picture(size * pixelRatio, QImage::Format_RGB32);
    picture.fill(Qt::white);
    PaintOn(picture, size, picture.rect());
    return picture;
}

bool Plot::PaintOn(QPaintDevice& device, QSize size, const QRectF& target)
{
    QCPPainter painter;
    if (size.isEmpty() || !painter.begin(&device))
        return false;
    const double scale = target.width() / size.width();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setMode(QCPPainter::pmNonCosmetic);
    m_view->Prepare(size, std::min(scale, 3.0));
    m_view->toPainter(&painter, size.width(), size.height());
    Invalidate();
    return painter.end();
}

} // namespace vellum
