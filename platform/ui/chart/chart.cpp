/*
 * Holds the content of a chart and passes work on it to helpers: the plot draws it, the zooming
 * works on both, and the editor changes it through a dialog. Methods that change the content
 * invalidate the plot, which draws later. Pictures and prints come from that same plot, at a size
 * of their own. After a modal dialog the chart checks that it still exists before it touches its
 * members.
 */
#include "platform/ui/chart/chart.h"

#include "platform/core/error.h"
#include "platform/ui/chart/axis_scaling.h"
#include "platform/ui/chart/chart_editor.h"
#include "platform/ui/chart/plot.h"
#include "platform/ui/chart/zooming.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/prompts.h"

#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace vellum {

namespace {

constexpr int PrintedWidth = 1000; // the layout's logical pixels across a page
constexpr double PrintedMargin = 0.03;
constexpr double TallestPrint = 0.7; // of the width, so that an upright page does not stretch the chart

} // namespace

// The plot is handed the content, and the zooming both of them, so the members must stay declared
// in the order content, plot, zooming.
Chart::Chart(QWidget* parent)
    : QWidget(parent)
    , m_plot(std::make_unique<Plot>(m_content, this))
    , m_zooming(std::make_unique<Zooming>(*this, m_content, *m_plot))
{
    setFocusPolicy(Qt::StrongFocus);
}

// Defined here because the header only declares Plot and Zooming, and a unique_ptr needs the
// complete type to delete it.
Chart::~Chart() = default;

int Chart::SeriesCount() const
{
    return static_cast<int>(m_content.series.size());
}

ChartSeries& Chart::Series(int index)
{
    if (index < 0 || index >= SeriesCount())
        throw Error(ErrorCode::OutOfRange);
    return *m_content.series[index];
}

ChartSeries& Chart::AddSeries(SeriesKind kind)
{
    // Nothing is drawn before the next paint event, so the caller can still fill the series. Each
    // lies in its own allocation, which keeps the reference good as the vector grows.
    Repaint();
    return *m_content.series.emplace_back(std::make_unique<ChartSeries>(kind));
}

void Chart::RemoveSeries(int index)
{
    // Unlike Series(), this ignores an index out of range. Later series move down by one.
    if (index >= 0 && index < SeriesCount())
        m_content.series.erase(m_content.series.begin() + index);
    Repaint();
}

void Chart::RemoveAllSeries()
{
    m_content.series.clear();
    Repaint();
}

bool Chart::IsColourFree(const QColor& colour) const
{
    // An invalid colour reads as black in rgb(), so without the first test a series without a
    // colour would take black.
    const auto hasIt = [&colour](const auto& series) {
        return series->colour.isValid() && series->colour.rgb() == colour.rgb();
    };
    return colour.rgb() != QColor(Qt::white).rgb() && std::ranges::none_of(m_content.series, hasIt);
}

QColor Chart::NextFreeColour() const
{
    // Steps of about the golden angle keep each hue far from those before it.
    for (int step = 0;; ++step) {
        // Steps 0 to 3 give the hues 28, 165, 302 and 79 with the values 225, 180, 135 and 225.
        // Hues recur after 360 steps, from where the last term darkens them.
        const QColor colour =
            QColor::fromHsv((28 + step * 137) % 360, 230, 225 - step % 3 * 45 - step / 360 % 100).toRgb();
        // The second condition ends the search in any case: with three series, step 7 is taken
        // even if it is not free.
        if (IsColourFree(colour) || step > 2 * SeriesCount())
            return colour;
    }
}

AxisRange Chart::ShownRange(AxisSide side) const
{
    return RangeToShow(m_content, side);
}

void Chart::SetTitle(const QString& title)
{
    m_content.title = title;
    Repaint();
}

void Chart::SetLegendVisible(bool visible)
{
    m_content.legendVisible = visible;
    Repaint();
}

void Chart::SetView3D(bool view3D)
{
    m_content.view3D = view3D;
    Repaint();
}

void Chart::Repaint()
{
    m_plot->Invalidate();
}

QImage Chart::Picture()
{
    return m_plot->Picture(size(), devicePixelRatioF());
}

void Chart::CopyToClipboard()
{
    SetClipboardImage(Picture());
}

void Chart::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    const QPointer self(this);
    QPrintDialog dialog(&printer);
    // The chart may be deleted while the dialog runs its event loop; `self` is then null, and
    // neither the printing nor the message is reached.
    if (ShowModal(dialog, this) && self && !PrintTo(printer))
        ShowMessageBox(this, QStringLiteral("The chart could not be printed."));
}

bool Chart::PrintTo(QPagedPaintDevice& device)
{
    const double margin = device.width() * PrintedMargin;
    QRectF target = QRectF(0, 0, device.width(), device.height()).adjusted(margin, margin, -margin, -margin);
    if (target.isEmpty())
        return false;
    // Target and layout share one shape, so nothing is distorted. A page of 2000 by 3000 has a
    // margin of 60 and a target 1880 wide, cut from 2880 to 1316 high, and is laid out as 1000 by
    // 700.
    target.setHeight(std::min(target.height(), target.width() * TallestPrint));
    return m_plot->PaintOn(device, QSize(PrintedWidth, qRound(PrintedWidth * target.height() / target.width())),
                           target);
}

void Chart::ShowEditor(QWidget* owner)
{
    const QPointer self(this);
    ChartEditor editor(m_content);
    // The editor holds its own values, so cancelling leaves the content untouched.
    if (ShowModal(editor, owner ? owner : this) && self) {
        editor.ApplyTo(m_content);
        Repaint();
    }
}

void Chart::resizeEvent(QResizeEvent*)
{
    m_plot->Widget().setGeometry(rect());
}

} // namespace vellum
