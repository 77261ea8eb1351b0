/*
 * Lays out the toolbar and tabs on top, the elements below them, then the splitter and the
 * summary, and paints the frame around them. Positions follow from the widget's size and one
 * ratio, so resizing, dragging the splitter and maximising all end in LMRDisplay_Refresh. While an
 * element is maximised the other parts are hidden and the elements get the whole area.
 */
#include "client/shell/display_frame.h"

#include "client/display/tramel_display.h"
#include "client/foundation/drawing.h"
#include "client/summary/summary.h"
#include "platform/ui/splitter_band.h"
#include "platform/ui/toolbar.h"

#include <QPainter>

#include <algorithm>

namespace vellum::client {

namespace {

// Takes edges, not sizes, and never gives a negative size: from left 1 to right -1 the width is 0,
// not -2.
QRect Between(int left, int top, int right, int bottom)
{
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

} // namespace

DisplayFrame::DisplayFrame(QWidget* parent)
    : QWidget(parent)
    , tlbDisplay(new Toolbar(this))
    , tbsItemSelect(new FavouriteTabs(this))
    , ctlItemSummary(new Summary(this))
    , m_splitter(new SplitterBand(Qt::Vertical, this))
{
    connect(m_splitter, &SplitterBand::Dragged, this, &DisplayFrame::MoveSplitter);
}

int DisplayFrame::HeaderBottom() const
{
    return tlbDisplay->y() + tlbDisplay->height() + 3;
}

int DisplayFrame::SplitterTop() const
{
    // At height 400 and ratio 0.75 the splitter starts at 300, the elements end at 298 and the
    // summary starts at 305.
    return static_cast<int>(SnapToPixel(height() * m_splitterRatio));
}

QRect DisplayFrame::ElementArea() const
{
    return m_maximised ? rect() : Between(1, HeaderBottom(), width() - 1, SplitterTop() - 2);
}

void DisplayFrame::LMRDisplay_Refresh()
{
    const auto toolbar = tlbDisplay->sizeHint();
    tlbDisplay->setGeometry({QPoint(13, 5), toolbar});
    tbsItemSelect->setGeometry(Between(13 + toolbar.width() + 5, 5, width() - 10, 5 + toolbar.height()));
    m_splitter->setGeometry(0, SplitterTop(), width(), SplitterThickness);
    ctlItemSummary->setGeometry(Between(0, SplitterTop() + SplitterThickness + 1, width(), height()));
    for (const auto& favourite : tbsItemSelect->All())
        favourite->element->setGeometry(ElementArea());
    update();
}

// The elements keep a quarter, and the splitter stays within reach.
void DisplayFrame::MoveSplitter(int y)
{
    // At height 400 the top stays between 100 and 396. In a very low window the quarter wins over
    // the lower limit.
    const double top = std::max<double>(std::min(y, height() - SplitterThickness), height() * 0.25);
    m_splitterRatio = top / std::max(height(), 1);
    LMRDisplay_Refresh();
}

void DisplayFrame::SetMaximised(const LMRTramelDisplay* element)
{
    // Set before the layout, since ElementArea depends on it. The signals come last, when
    // listeners find the new layout in place.
    m_maximised = element;
    for (auto* part : std::initializer_list<QWidget*>{tlbDisplay, tbsItemSelect, m_splitter, ctlItemSummary})
        part->setVisible(!m_maximised);
    LMRDisplay_Refresh();
    if (m_maximised)
        emit OnMaximise();
    else
        emit OnRestore();
}

bool DisplayFrame::ItemSummaryIsVisible() const
{
    // Asks relative to this widget, so the answer holds even while the window itself is hidden.
    return ctlItemSummary->isVisibleTo(this);
}

bool DisplayFrame::DisplayToolbarIsVisible() const
{
    return tlbDisplay->isVisibleTo(this);
}

bool DisplayFrame::ItemSelectIsVisible() const
{
    return tbsItemSelect->isVisibleTo(this);
}

void DisplayFrame::resizeEvent(QResizeEvent* /*event*/)
{
    LMRDisplay_Refresh();
}

void DisplayFrame::paintEvent(QPaintEvent* /*event*/)
{
    DrawDisplayFrame();
}

void DisplayFrame::DrawDisplayFrame()
{
    const auto face = TranslateSysColor(ColorButtonFace);
    const auto window = TranslateSysColor(ColorWindow);

    QPainter painter(this);
    PaintEdge(painter, EdgeStyle::Sunken, 1, 1, width(), SplitterTop());
    PaintRectangle(painter, face, face, 1, 1, width() - 2, HeaderBottom());
    PaintGripper(painter, 6, 5);
    PaintRectangle(painter, window, window, 1, HeaderBottom(), width() - 2, SplitterTop() - 2);
    // The tabs are as high as the toolbar, so one bevel goes round both.
    PaintBevel(painter, EdgeStyle::Raised, 2, 2, width() - 1, HeaderBottom());
    // Falls in the gap of five pixels that the layout leaves between toolbar and tabs.
    PaintVerticalLine(painter, tlbDisplay->x() + tlbDisplay->width() + 2, 8, 24);
}

} // namespace vellum::client
