/*
 * Places the view and the hide button in the control, and paints the border and header around
 * them. LayOut computes both rectangles from the control's size and the shared settings, then asks
 * for a repaint, in which the control calls DrawHeader. HideButtonBox serves both the layout and
 * the test of a right click. Hiding is left to whoever receives HideRequested.
 */
#include "client/tree/tree_frame.h"

#include "client/foundation/caption_button.h"
#include "platform/ui/popup_menu.h"

#include <QMenu>
#include <QPainter>

namespace vellum::client {

namespace {

constexpr int HeaderHeight = 24;
constexpr int EdgeWidth = 2;
constexpr int BevelWidth = 1;
constexpr int NarrowestWithButton = 37;

// Answers to the mouse one pixel beyond its face.
class HideButton : public CaptionButton
{
public:
    explicit HideButton(QWidget* parent)
        : CaptionButton(Glyph::Close, parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintCloseButton(painter, QRect(1, 1, 18, 16), State());
    }
};

} // namespace

TreeFrame::TreeFrame(QWidget& control, QWidget& view, const TreeSettings& settings)
    : m_control(control)
    , m_view(view)
    , m_settings(settings)
    , m_hideButton(new HideButton(&control))
{
    connect(m_hideButton, &CaptionButton::clicked, this, &TreeFrame::HideRequested);
    // The button reports the position in its own coordinates, while RightClick expects the
    // control's.
    connect(m_hideButton, &CaptionButton::RightClick, this,
            [this](QPoint position) { RightClick(m_hideButton->mapToParent(position)); });
}

void TreeFrame::LayOut()
{
    m_view.setGeometry(ViewGeometry());
    m_hideButton->setGeometry(HideButtonBox());
    m_hideButton->setVisible(!m_settings.hideButton && m_settings.headerVisible
                             && m_settings.borderStyle == TreeBorderEtched && m_control.width() >= NarrowestWithButton);
    // Border and header are painted on the control itself, so moving the children is not enough.
    m_control.update();
}

// A measure for which the control has no room, or which its border style does not define, stays as it is.
QRect TreeFrame::ViewGeometry() const
{
    QRect geometry = m_view.geometry();
    geometry.moveLeft(EdgeWidth);

    const auto style = m_settings.borderStyle;
    if (style != TreeBorderEtched && style != TreeBorderSunkHeavy && style != TreeBorderSunkLight)
        return geometry;

    const int border = style == TreeBorderSunkLight ? BevelWidth : EdgeWidth;
    // The top must be set before the height, which is measured from it. Etched with a header, a
    // control of 200 by 300 gives the view top 24, width 200 - 4 = 196 and height 300 - 24 - 2 =
    // 274.
    geometry.moveTop(style == TreeBorderEtched && m_settings.headerVisible ? HeaderHeight : border);
    if (const int width = m_control.width() - 2 * border; width > 0)
        geometry.setWidth(width);
    // With the same header, a control 27 high would leave 1, less than the border, so the old
    // height stays.
    if (const int height = m_control.height() - geometry.top() - border; height >= border)
        geometry.setHeight(height);
    return geometry;
}

QRect TreeFrame::HideButtonBox() const
{
    // A QRect made of two points includes both corners: in a control 200 wide the box runs from
    // 178 to 197, which is 20 pixels, and from 3 to 21, which is 19.
    return {QPoint(m_control.width() - 22, 3), QPoint(m_control.width() - 3, 21)};
}

void TreeFrame::DrawHeader()
{
    const int width = m_control.width();
    // A control lower than the header is painted as if it were 24 high, and the widget clips the
    // rest.
    const int height = std::max(m_control.height(), HeaderHeight);
    if (width <= EdgeWidth)
        return;

    QPainter painter(&m_control);
    switch (m_settings.borderStyle) {
    case TreeBorderEtched:
        PaintEdge(painter, EdgeStyle::Etched, 1, 1, width, height, true);
        if (m_settings.headerVisible) {
            // At width 200 the title gets 168 pixels and ends at 174, short of the button at 178.
            // The lower limit keeps the width positive in a narrow control.
            PaintText(painter, m_control.palette().color(QPalette::ButtonText), m_settings.headerTitle,
                      QRect(7, 5, std::max(width - 32, 1), 16));
            // Drawn at 23, just above the view, which starts at 24.
            PaintHorizontalLine(painter, EdgeWidth, width - EdgeWidth, HeaderHeight - 1);
        }
        break;
    case TreeBorderSunkHeavy:
        PaintEdge(painter, EdgeStyle::Sunken, 1, 1, width, height, true);
        break;
    case TreeBorderSunkLight:
        PaintBevel(painter, EdgeStyle::Sunken, 1, 1, width, height, true);
        break;
    }
}

void TreeFrame::RightClick(QPoint position)
{
    if (!HideButtonBox().contains(position))
        return;
    // The menu is local to this call, so the choice has to be made before ShowPopupMenu returns.
    QMenu mnuHide_Right;
    connect(mnuHide_Right.addAction("&Close"), &QAction::triggered, this, &TreeFrame::HideRequested);
    ShowPopupMenu(mnuHide_Right, m_control, position);
}

} // namespace vellum::client
