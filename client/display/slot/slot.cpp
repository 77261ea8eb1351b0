/*
 * Hosts a chart, a list and a web pane under one painted title bar and shows the one that matches
 * the display type. ArrangeChildren decides geometry, visibility and focus proxy together, and
 * runs on construction, on a resize and on a change of type. The buttons do not change the slot
 * themselves: they emit signals, and the container answers through SetControlState or by hiding
 * the slot. FollowFocus keeps m_hasFocus in step with the window, which also decides how the
 * caption is painted.
 */
#include "client/display/slot/slot.h"

#include "client/display/slot/list_text.h"
#include "client/foundation/caption_button.h"
#include "client/foundation/list_services.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/chart/chart.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/web_pane.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>

namespace vellum::client {

namespace {

constexpr int StripWidth = 10;
constexpr int BarHeight = 20;
constexpr int ButtonSize = 16;
constexpr int ButtonInset = 2;
constexpr double CaptionPoints = 8;

} // namespace

// The children get the slot as parent, so Qt deletes them with it. ArrangeChildren comes last
// because it needs both buttons and the three views.
Slot::Slot(QWidget* parent)
    : Control(parent)
    , tchData(new vellum::Chart(this))
    , lvData(new RecordsetList(this))
    , brwData(new WebPane(this))
    , m_maximiseButton(new CaptionButton(CaptionButton::Glyph::Maximise, this))
    , m_closeButton(new CaptionButton(CaptionButton::Glyph::Close, this))
{
    setFocusPolicy(Qt::ClickFocus);
    connect(m_maximiseButton, &CaptionButton::clicked, this, &Slot::ToggleMaximise);
    connect(m_closeButton, &CaptionButton::clicked, this, &Slot::Hide);
    connect(m_closeButton, &CaptionButton::RightClick, this, &Slot::ShowCloseMenu);
    // The signal covers the whole application, so FollowFocus also runs for moves that do not
    // concern this slot and has to filter them. The connection is kept for the destructor.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, &Slot::FollowFocus);
    ConnectList();
    ArrangeChildren();
}

// The focus moves on while the children are being deleted.
Slot::~Slot()
{
    // Child widgets are deleted by the QWidget destructor, after the members of Slot are gone;
    // FollowFocus must not run by then.
    disconnect(m_focusWatch);
}

void Slot::ConnectList()
{
    connect(lvData, &ListView::ColumnClick, this, [this](int column) {
        ChooseSortColumn(*lvData, column);
        SortListView(*lvData);
    });
    connect(lvData, &ListView::KeyUp, this, [this](int key, Qt::KeyboardModifiers modifiers) {
        // Any one of the three modifiers will do, so Shift+A and Alt+A select the whole list just
        // as Ctrl+A does.
        if (key == Qt::Key_A && modifiers.testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            lvData->selectAll();
    });
    connect(lvData, &ListView::MouseDown, this, [this](Qt::MouseButton, Qt::KeyboardModifiers modifiers, QPoint at) {
        // A press on empty space with a modifier held leaves the selection alone, at least until
        // the release.
        if (!modifiers && lvData->RowIndexAt(at) < 0)
            ClearListSelection(*lvData);
    });
    connect(lvData, &ListView::MouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at) {
                // The position arrives in viewport coordinates and is passed on in those of the
                // slot, as the signal's parameter name promises. A right click leaves the
                // selection as it is, so a menu can act on it.
                if (button == Qt::RightButton)
                    emit ListRightClick(lvData->viewport()->mapTo(this, at), modifiers);
                else if (lvData->RowIndexAt(at) < 0)
                    ClearListSelection(*lvData);
            });
}

void Slot::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    Refresh();
}

void Slot::SetDisplayType(SlotDisplayType type)
{
    if (type == m_displayType)
        return;
    m_displayType = type;
    ArrangeChildren();
}

void Slot::SetControlState(SlotControlState state)
{
    m_controlState = state;
    // The button shows what a click will do next, not the present state. Nothing is emitted here,
    // so the container can call this while answering OnMaximise or OnRestore without starting
    // another round.
    m_maximiseButton->SetGlyph(state == SlotControlState::Maximised ? CaptionButton::Glyph::Restore
                                                                    : CaptionButton::Glyph::Maximise);
}

// Empties the three views whichever is on show. With `removeSeries` false the chart keeps its
// series objects and each is cleared instead.
void Slot::ClearAll(bool removeSeries)
{
    brwData->Stop();
    brwData->Navigate(QStringLiteral("about:blank"));

    if (tchData->SeriesCount() > 0) {
        if (removeSeries)
            tchData->RemoveAllSeries();
        // The count is read anew, so series that have just been removed are not touched.
        for (int index = 0; index < tchData->SeriesCount(); ++index)
            tchData->Series(index).Clear();
        tchData->LeftAxis().title.clear();
        tchData->BottomAxis().title.clear();
        tchData->Repaint();
    }

    lvData->ClearRows();
    lvData->ClearColumns();
}

// Removes the first series with this title and leaves later ones of the same name. Returning at
// once also means that the loop never goes on with indexes shifted by the removal. An unknown
// title changes nothing.
void Slot::ClearTrend(const QString& seriesTitle)
{
    for (int index = 0; index < tchData->SeriesCount(); ++index) {
        if (tchData->Series(index).title == seriesTitle) {
            tchData->RemoveSeries(index);
            return;
        }
    }
}

// Drops the fixed range of the chosen axis or axes; the other axis keeps its range.
void Slot::ResetChartScaling(ScalingReset reset)
{
    if (reset == ScalingReset::BothAxes || reset == ScalingReset::LeftAxis)
        tchData->LeftAxis().fixedRange.reset();
    if (reset == ScalingReset::BothAxes || reset == ScalingReset::BottomAxis)
        tchData->BottomAxis().fixedRange.reset();
    tchData->Repaint();
}

void Slot::ListDataToClipboard(bool selectedOnly)
{
    const BusyPointer busy;
    SetClipboardText(ListAsText(*lvData, selectedOnly));
}

void Slot::Refresh()
{
    // Just the title bar and the strip at the left are painted by the slot; the remaining area
    // belongs to the child on show.
    update(QRegion(0, 0, width(), BarHeight) + QRegion(0, 0, StripWidth, height()));
}

// Asks for a change without making it. m_controlState stays as it is until the container calls
// SetControlState, so a second call before that emits the same signal again.
void Slot::ToggleMaximise()
{
    if (m_controlState == SlotControlState::Normal)
        emit OnMaximise();
    else
        emit OnRestore();
}

void Slot::ReadProperties(const PropertyBag& bag)
{
    SetCaption(bag.ReadText("Caption"));
    // A missing type reads as 0, Nothing, which is also the default given in WriteProperties.
    SetDisplayType(static_cast<SlotDisplayType>(bag.ReadLong("Type", 0)));
}

void Slot::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty("Caption", m_caption, QString());
    bag.WriteProperty("Type", static_cast<int>(m_displayType), 0);
}

void Slot::resizeEvent(QResizeEvent*)
{
    ArrangeChildren();
}

void Slot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont captionFont = font();
    captionFont.setPointSizeF(CaptionPoints);
    painter.setFont(captionFont);

    PaintBevel(painter, EdgeStyle::Raised, 1, 1, StripWidth, BarHeight, true);
    PaintBevel(painter, EdgeStyle::Raised, StripWidth + 1, 1, width(), BarHeight, true);
    // The caption ends short of the maximise button, so it follows the button's position set in
    // ArrangeChildren.
    PaintCaption(painter, m_caption, StripWidth + 2, 3, m_maximiseButton->x() - ButtonInset, BarHeight - 3, m_hasFocus);
    if (height() > BarHeight)
        PaintBevel(painter, EdgeStyle::Raised, 1, BarHeight + 1, StripWidth, height(), true);
}

void Slot::ArrangeChildren()
{
    // At a width of 200 the close button starts at 200 - 2 - 16 = 182 and the maximise button,
    // moved left by one button size, at 166.
    m_closeButton->setGeometry(width() - ButtonInset - ButtonSize, ButtonInset, ButtonSize, ButtonSize);
    m_maximiseButton->setGeometry(m_closeButton->geometry().translated(-ButtonSize, 0));

    const std::pair<SlotDisplayType, QWidget*> children[] = {
        {SlotDisplayType::Chart, tchData}, {SlotDisplayType::List, lvData}, {SlotDisplayType::Browser, brwData}};
    QWidget* shown = nullptr;
    // In a slot no larger than its strip and bar `shown` stays null, so the views are hidden and
    // none gets a negative size. Otherwise the hidden views are sized too.
    if (width() > StripWidth && height() > BarHeight) {
        for (const auto& [type, child] : children) {
            child->setGeometry(StripWidth, BarHeight, width() - StripWidth - 1, height() - BarHeight);
            shown = type == m_displayType ? child : shown;
        }
    }
    // The focus is handed over first: a child that is hidden with it passes it out of the slot.
    if (shown)
        shown->show();
    // The proxy is changed before setFocus, which would otherwise go to the old child. The
    // keyboard is moved only if the slot had it, so changing the type of another slot does not
    // steal it.
    if (shown != focusProxy()) {
        setFocusProxy(shown);
        if (m_hasFocus)
            setFocus();
    }
    for (const auto& [type, child] : children)
        child->setVisible(child == shown);
}

// The window remembers its focus widget while a menu or another window has the keyboard.
void Slot::FollowFocus()
{
    const QWidget* focused = window()->focusWidget();
    const bool hasFocus = focused && isAncestorOf(focused);
    if (hasFocus == m_hasFocus)
        return;
    // The new state is stored before the signals, so a handler that asks HasFocus gets the new
    // answer. The signals come last because a handler may change the slot.
    m_hasFocus = hasFocus;
    Refresh();
    if (hasFocus)
        emit GotFocus();
    else
        emit LostFocus();
}

void Slot::ShowCloseMenu(QPoint position)
{
    QMenu mnuHide_Right;
    connect(mnuHide_Right.addAction(QStringLiteral("&Close")), &QAction::triggered, this, &Slot::Hide);
    ShowPopupMenu(mnuHide_Right, *m_closeButton, position);
}

} // namespace vellum::client
