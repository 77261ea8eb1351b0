#include "platform/ui/chart/plot.h"

#include "platform/ui/chart/axis_scaling.h"
#include "platform/ui/chart/stage_painting.h"

#include <qcustomplot.h>

namespace vellum {

namespace {

constexpr QColor InkColour(48, 48, 48);
constexpr QColor AxisColour(110, 110, 110);
constexpr QSize SwatchSize(20, 10);
constexpr int LegendGap = 14;
constexpr int EdgeGap = 6;
constexpr int LabelSize = 11;
constexpr int TitleSize = 14;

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

class LegendEntry : public QCPAbstractLegendItem
{
public:
    LegendEntry(QCPLegend* legend, QString text, const QColor& colour)
        : QCPAbstractLegendItem(legend)
        , m_text(std::move(text))
        , m_colour(colour)
    {
    }

    QSize minimumOuterSizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {SwatchSize.width() + EdgeGap + metrics.horizontalAdvance(m_text) + LegendGap, metrics.height() + 2};
    }

protected:
    void draw(QCPPainter* painter) override
    {
        const QRect swatch(QPoint(mRect.left(), mRect.center().y() - SwatchSize.height() / 2 + 1), SwatchSize);
        painter->fillRect(swatch, m_colour.darker(140));
        painter->fillRect(swatch.adjusted(1, 1, -1, -1), m_colour);
        painter->setFont(font());
        painter->setPen(InkColour);
        painter->drawText(mRect.adjusted(SwatchSize.width() + EdgeGap, 0, 0, 0), Qt::AlignVCenter, m_text);
    }

private:
    QString m_text;
    QColor m_colour;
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
    void AddLegend(QSize size);
    void LabelAxis(AxisSide side);

    const ChartContent& m_content;
    QCPAxisRect* m_stage;
    QFont m_labelFont;
    std::vector<AxisTick> m_leftTicks;
    std::vector<AxisTick> m_bottomTicks;
    QPoint m_depth;
    double m_pixelRatio = 1;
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
    // Nothing is drawn above the legend, and a buffered layer costs a second picture of the whole chart.
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    plotLayout()->setRowSpacing(0);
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
    m_stage->setMinimumMargins({EdgeGap, 2 * EdgeGap - m_depth.y(), 3 * EdgeGap + m_depth.x(), EdgeGap});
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
        AddLegend(size);
}

// The legend never takes more than a third of the height; its texts are shortened first.
void Plot::View::AddLegend(QSize size)
{
    const QFontMetrics metrics(m_labelFont);
    const int mostRows = size.height() / 3 / metrics.height();
    std::vector<const ChartSeries*> listed;
    int widestText = 0;
    for (const auto& series : m_content.series) {
        if (series->active && !series->Caption().isEmpty()) {
            listed.push_back(series.get());
            widestText = std::max(widestText, metrics.horizontalAdvance(series->Caption()));
        }
    }
    if (listed.empty() || mostRows < 1)
        return;

    const int count = static_cast<int>(listed.size());
    const int room = size.width() - 2 * EdgeGap;
    const int aroundText = SwatchSize.width() + EdgeGap + LegendGap;
    const int rows = std::min(mostRows, (count - 1) / std::max(1, room / (widestText + aroundText)) + 1);
    const int columns = (count - 1) / rows + 1;

    auto* legend = new QCPLegend;
    auto* centred = new QCPLayoutGrid;
    plotLayout()->addElement(plotLayout()->rowCount(), 0, centred);
    plotLayout()->setRowStretchFactor(plotLayout()->rowCount() - 1, 0.001);
    centred->setColumnSpacing(0);
    centred->setMargins({0, 0, 0, EdgeGap - 2});
    for (QCPLayoutElement* cell : {new QCPLayoutElement, static_cast<QCPLayoutElement*>(legend), new QCPLayoutElement})
        centred->addElement(0, centred->columnCount(), cell);
    centred->setColumnStretchFactor(1, 0.001);
    legend->setLayer(QStringLiteral("legend"));
    legend->setFont(m_labelFont);
    legend->setBorderPen(Qt::NoPen);
    legend->setMargins({});
    legend->setRowSpacing(0);
    legend->setColumnSpacing(0);
    for (int index = 0; index < count; ++index) {
        const QString text =
            metrics.elidedText(listed[index]->Caption(), Qt::ElideMiddle, room / columns - aroundText + 1);
        legend->addElement(index / columns, index % columns, new LegendEntry(legend, text, listed[index]->colour));
    }
}

// How many labels fit depends on the length of the axis, and that on the labels of the other axis.
void Plot::View::updateLayout()
{
    for (const AxisSide side : {AxisSide::Bottom, AxisSide::Left, AxisSide::Bottom}) {
        QCustomPlot::updateLayout();
        LabelAxis(side);
    }
    QCustomPlot::updateLayout();
}

void Plot::View::LabelAxis(AxisSide side)
{
    const bool left = side == AxisSide::Left;
    const AxisRoom room{left ? m_stage->height() : m_stage->width(), viewport().width() * 2 / 5,
                        QFontMetrics(m_labelFont)};
    std::vector<AxisTick>& ticks = left ? m_leftTicks : m_bottomTicks;
    ticks = TicksFor(m_content, side, room);

    QMap<double, QString> labels;
    for (const AxisTick& tick : ticks)
        labels.insert(tick.position, tick.label);
    QCPAxis& axis = left ? *yAxis : *xAxis;
    axis.ticker().staticCast<QCPAxisTickerText>()->setTicks(labels);
    axis.setLabel(room.metrics.elidedText(m_content.Axis(side).title, Qt::ElideRight, room.length + 4 * EdgeGap));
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
