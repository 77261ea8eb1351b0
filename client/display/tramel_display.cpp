/*
 * Ties a toolbar, a stack of slots and the data behind them into one display widget. Which kinds
 * are on show is kept in m_settings; methods change those flags and then call ArrangeSlots, which
 * brings toolbar, stack and frame into line with them. Slots report hiding, maximising and
 * restoring through the stack, and the display applies a maximise or restore to its visible slots
 * together. Data requests go to m_data, which shares the stack and the settings. Handlers emit
 * their signals last, after the layout is complete.
 */
#include "client/display/tramel_display.h"

#include "archive/client/attribute.h"
#include "client/display/element/attribute_menu.h"
#include "client/display/element/bag_lookup.h"
#include "client/display/element/chart_menu.h"
#include "client/display/element/display_toolbar.h"
#include "client/display/element/slot_stack.h"
#include "client/display/settings/display_props_dialog.h"
#include "client/display/slot/slot.h"
#include "client/foundation/caption_button.h"
#include "client/summary/summary.h"
#include "platform/ui/chart/chart.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/prompts.h"
#include "platform/ui/recordset_list.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace vellum::client {

namespace {

constexpr int GripperLeft = 5;
constexpr int ToolbarLeft = 12;
constexpr int ToolbarTop = 2;
constexpr int BelowToolbar = 3;
constexpr int CloseButtonTop = ToolbarTop + 4;
constexpr int CloseButtonFromRight = 18;
// Leaves room at the right for the close button, which starts 18 from the edge.
constexpr int ToolbarFromRight = 20;

} // namespace

// Members are initialised in the order of their declaration, whatever the order here.
// CreateToolbar uses the stack and both attribute menus, m_data the stack and the settings, and
// m_timer the period in the settings, so the header must declare those first.
LMRTramelDisplay::LMRTramelDisplay(QWidget* parent)
    : QWidget(parent)
    , m_stack(new SlotStack(this))
    , m_data(*m_stack, m_settings)
    , m_timer(m_settings.TagUpdatePeriod, [this] { return m_data.UpdateSnapshotData(); })
    , mnuToolbar_Link(new AttributeMenu(AttributeMenu::Content::Links, *m_stack, this))
    , mnuToolbar_Recordset(new AttributeMenu(AttributeMenu::Content::Recordsets, *m_stack, this))
    , tlbMain(CreateToolbar())
    , m_closeButton(new CaptionButton(CaptionButton::Glyph::Close, this))
{
    setAutoFillBackground(true);

    connect(&m_data, &FavouriteData::PropertiesChanged, this, &LMRTramelDisplay::PropertiesChanged);
    connect(m_stack, &SlotStack::SlotHide, this, &LMRTramelDisplay::ctlSlot_Hide);
    // One slot's request changes the state of the whole display, so the index of the slot is not
    // needed.
    connect(m_stack, &SlotStack::SlotMaximise, this, [this] { ctlSlot_StateChange(SlotControlState::Maximised); });
    connect(m_stack, &SlotStack::SlotRestore, this, [this] { ctlSlot_StateChange(SlotControlState::Normal); });
    connect(m_stack, &SlotStack::FocusedSlotChanged, tlbMain, &DisplayToolbar::SetFocusedSlot);
    connect(tlbMain, &Toolbar::ButtonClick, this, &LMRTramelDisplay::tlbMain_ButtonClick);
    connect(tlbMain, &Toolbar::MouseDown, m_stack, &SlotStack::TakeFocus);
    connect(tlbMain, &DisplayToolbar::LabelsChanged, this, &LMRTramelDisplay::ArrangeSlots);
    connect(m_closeButton, &CaptionButton::clicked, this, &LMRTramelDisplay::Hide);
    connect(m_closeButton, &CaptionButton::RightClick, this, [this](QPoint position) {
        QMenu mnuHide_Right;
        mnuHide_Right.addAction("&Close", this, &LMRTramelDisplay::Hide);
        ShowPopupMenu(mnuHide_Right, *m_closeButton, position);
    });

    ArrangeSlots();
}

DisplayToolbar* LMRTramelDisplay::CreateToolbar()
{
    QHash<QString, QMenu*> menus{{button::Link, mnuToolbar_Link}, {button::Recordset, mnuToolbar_Recordset}};
    // The lambdas below keep a reference to `kind`. It has to refer to the element of
    // DisplayKinds; a copy made for the loop would be gone by the time a menu entry is chosen.
    for (const KindInfo& kind : DisplayKinds) {
        auto* menu = new ChartMenu(kind, m_settings, m_stack->SlotOf(kind), this);
        connect(menu, &ChartMenu::ChartTypeChosen, this,
                [this, &kind](ChartType type) { ChooseChartType(kind, type); });
        connect(menu, &ChartMenu::ClearChosen, this, [this, &kind] { m_data.ClearSlotData(kind); });
        connect(menu, &ChartMenu::SettingsChosen, this, [this, &kind] { ShowSettings(kind.slot); });
        menus.insert(kind.button, menu);
    }
    return new DisplayToolbar(menus, this);
}

QRXConnectionPtr LMRTramelDisplay::QRXClientConnection() const
{
    return m_data.Connection();
}

void LMRTramelDisplay::SetQRXClientConnection(QRXConnectionPtr connection)
{
    m_data.SetConnection(std::move(connection));
}

AttributeBagsPtr LMRTramelDisplay::Attributes() const
{
    return m_data.Bags();
}

void LMRTramelDisplay::SetAttributes(AttributeBagsPtr attributes)
{
    // The bags are stored first, because the menus are then synchronised from Attributes(). No
    // slot is switched on here; ShowDefaultSlots and ShowSlot do that.
    m_data.SetBags(std::move(attributes));
    mnuToolbar_Link->SyncItems(*Attributes());
    mnuToolbar_Recordset->SyncItems(*Attributes());
}

void LMRTramelDisplay::SetLinkedSummary(Summary* summary)
{
    QAction* parameters = tlbMain->Button(button::Parameters);
    // The action is the receiver of the connection, so this cuts the old summary's link to the
    // button and leaves its other connections alone.
    if (m_summary)
        m_summary->disconnect(parameters);
    m_summary = summary;
    if (!summary)
        return;
    // The signal tells of changes only, so the present state has to be copied once. Without a
    // summary the button keeps its last state.
    parameters->setChecked(summary->ParametersVisible());
    connect(summary, &Summary::ParametersDisplayChange, parameters, &QAction::setChecked);
}

void LMRTramelDisplay::Refresh()
{
    update();
}

bool LMRTramelDisplay::RefreshData()
{
    return m_data.RefreshData();
}

bool LMRTramelDisplay::RequestFailed() const
{
    return m_data.RequestFailed();
}

void LMRTramelDisplay::ShowDefaultSlots()
{
    // ShowAttribute merely sets flags, so one layout after the loop is enough.
    for (const auto& bag : *Attributes())
        ShowAttribute(*bag);
    ArrangeSlots();
}

void LMRTramelDisplay::ShowSlot(int attributeId)
{
    // An unknown ID shows nothing new, but the layout still runs.
    if (const auto bag = FindAttribBagByID(*Attributes(), attributeId))
        ShowAttribute(*bag);
    ArrangeSlots();
}

// A format with a display kind of its own shares that kind's slot and is switched on through the
// settings. Links and recordsets have slots found by attribute ID, which are enabled one by one.
void LMRTramelDisplay::ShowAttribute(const LMRAttribDspBag& bag)
{
    const AttributeDataFormat format = DataFormatOf(bag);
    if (const auto kind = std::ranges::find(DisplayKinds, format, &KindInfo::format); kind != DisplayKinds.end()) {
        tlbMain->Button(kind->button)->setEnabled(true);
        // The kind holds a pointer to a settings member. The arrow binds before `.*`, so this sets
        // the flag that belongs to the kind found.
        m_settings.*kind->visible = true;
    } else if (mnuToolbar_Link->Lists(format) || mnuToolbar_Recordset->Lists(format)) {
        // Link takes precedence if both menus list the format.
        tlbMain->Button(mnuToolbar_Link->Lists(format) ? button::Link : button::Recordset)->setEnabled(true);
        if (Slot* slot = m_stack->FindSlot(bag.DisplayAttribute()->ID()))
            slot->SetEnabled(true);
    }
}

// Takes the attribute out of the two menus but not out of the bags. What is switched off depends
// on which formats AnyLeft still finds in the current bags, so the caller has to bring those up to
// date first.
void LMRTramelDisplay::RemoveAttribute(int attributeId)
{
    mnuToolbar_Link->RemoveItem(attributeId);
    mnuToolbar_Recordset->RemoveItem(attributeId);

    const auto anyLeft = [this](AttributeDataFormat format) { return AnyLeft(*Attributes(), format); };
    for (const KindInfo& kind : DisplayKinds) {
        if (anyLeft(kind.format))
            continue;
        if (std::exchange(m_settings.*kind.visible, false))
            tlbMain->Button(kind.button)->setEnabled(false);
        // Runs for a hidden kind too, so old data does not reappear when the kind is next shown.
        m_stack->SlotOf(kind).ClearAll();
    }
    if (!anyLeft(SnapshotKind.format))
        m_data.DropSnapshotHistory();
    // One button serves both formats, so it goes off only when neither is left.
    if (!anyLeft(AttributeDataFormat::CrystalReport) && !anyLeft(AttributeDataFormat::URL))
        tlbMain->Button(button::Link)->setEnabled(false);
    if (!anyLeft(AttributeDataFormat::ADORS))
        tlbMain->Button(button::Recordset)->setEnabled(false);
    ArrangeSlots();
}

int LMRTramelDisplay::DisplayCount() const
{
    return m_stack->At(SlotStack::FirstAttributeSlot).List().RowCount();
}

void LMRTramelDisplay::MaximiseSlot(int index)
{
    // ToggleMaximise would restore a slot that is already maximised, hence the test of its state;
    // RestoreSlot does the same the other way round.
    if (Slot& slot = m_stack->At(index); slot.ControlState() != SlotControlState::Maximised)
        slot.ToggleMaximise();
}

void LMRTramelDisplay::RestoreSlot(int index)
{
    if (Slot& slot = m_stack->At(index); slot.ControlState() != SlotControlState::Normal)
        slot.ToggleMaximise();
}

bool LMRTramelDisplay::SlotsAreMaximised() const
{
    return m_stack->VisibleSlotsAreIn(SlotControlState::Maximised);
}

bool LMRTramelDisplay::SlotsAreRestored() const
{
    return m_stack->VisibleSlotsAreIn(SlotControlState::Normal);
}

int LMRTramelDisplay::FrameHeight() const
{
    // Uses the toolbar's actual height, so ArrangeSlots sets the toolbar's geometry before asking.
    return ToolbarTop + tlbMain->height() + BelowToolbar;
}

void LMRTramelDisplay::ArrangeSlots()
{
    // The order matters: the toolbar's state is updated before its size hint is read, its height
    // then gives the top of the stack, and the stack follows the settings before it is arranged.
    tlbMain->UpdateToolbarState(m_settings, *Attributes());
    // A display 400 wide gives the toolbar 400 - 12 - 20 = 368; a very narrow one gives 0 and not
    // a negative width.
    tlbMain->setGeometry(ToolbarLeft, ToolbarTop, std::max(width() - ToolbarLeft - ToolbarFromRight, 0),
                         tlbMain->sizeHint().height());
    tlbMain->setVisible(!m_maximised);
    m_closeButton->move(width() - CloseButtonFromRight, CloseButtonTop);
    m_closeButton->setVisible(!m_maximised);

    // With a toolbar 26 high the slots start at 2 + 26 + 3 = 31. When maximised they take the full
    // height.
    const int top = m_maximised ? 0 : FrameHeight();
    m_stack->Follow(m_settings);
    m_stack->setGeometry(0, top, width(), std::max(height() - top, 0));
    m_stack->Arrange();
    update();
}

void LMRTramelDisplay::paintEvent(QPaintEvent*)
{
    // The toolbar is hidden and the slots start at the top, so there is no frame to paint.
    if (m_maximised)
        return;
    QPainter painter(this);
    const QColor window = TranslateSysColor(ColorWindow);
    PaintGripper(painter, GripperLeft, ToolbarTop);
    PaintRectangle(painter, window, window, 0, FrameHeight(), width() - 1, height());
    PaintBevel(painter, EdgeStyle::Raised, 1, 1, width(), FrameHeight());
}

void LMRTramelDisplay::resizeEvent(QResizeEvent*)
{
    ArrangeSlots();
}

// The toolbar reports a new height, after a change of font or style, by asking for a layout.
bool LMRTramelDisplay::event(QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
        ArrangeSlots();
    return QWidget::event(event);
}

void LMRTramelDisplay::ctlSlot_StateChange(SlotControlState state)
{
    // Must be set before ArrangeSlots, which reads it to decide on toolbar, close button and the
    // top of the stack.
    m_maximised = state == SlotControlState::Maximised;
    m_stack->SetVisibleSlotsState(state);
    m_stack->FocusLastSlot();
    ArrangeSlots();
    if (m_maximised)
        emit OnMaximise();
    else
        emit OnRestore();
}

void LMRTramelDisplay::ctlSlot_Hide(int index)
{
    // A kind is shown by its settings flag, so clearing that keeps the next layout from bringing
    // it back. An attribute slot has no such flag and depends on SetEnabled alone.
    if (const auto kind = std::ranges::find(DisplayKinds, index, &KindInfo::slot); kind != DisplayKinds.end())
        m_settings.*kind->visible = false;
    m_stack->At(index).SetEnabled(false);

    // Hiding the last maximised kind has to end the maximised state, or the toolbar would stay
    // hidden. This also holds when the display was not maximised, so OnRestore can follow a hide
    // in the normal state.
    const bool restored = !m_stack->IsAnyKindMaximised();
    if (restored) {
        m_maximised = false;
        m_stack->RestoreKinds();
    }
    ArrangeSlots();
    // The focus is placed after the layout, once the hidden slot is out of the way.
    m_stack->FocusLastSlot();
    if (restored)
        emit OnRestore();
}

// The element may be gone when a prompt or dialog returns, so nothing follows those.
void LMRTramelDisplay::tlbMain_ButtonClick(const QString& key)
{
    // A key that belongs to a kind toggles that kind. The Parameters key does nothing while no
    // summary is linked.
    if (const auto kind = std::ranges::find_if(DisplayKinds, [&](const KindInfo& each) { return key == each.button; });
        kind != DisplayKinds.end())
        ShowKind(*kind, !(m_settings.*kind->visible));
    else if (key == button::Refresh)
        RefreshData();
    else if (key == button::Settings)
        ShowSettings(m_stack->GetFocusedSlot());
    else if (key == button::Parameters && m_summary)
        m_summary->SetParametersVisible(!m_summary->ParametersVisible());
}

void LMRTramelDisplay::ShowKind(const KindInfo& kind, bool visible)
{
    m_settings.*kind.visible = visible;
    ArrangeSlots();
    // The slot is laid out first, so the focus goes to the child that ArrangeSlots has put on
    // show.
    if (visible)
        m_stack->SlotOf(kind).setFocus();
}

// Choosing the type that is on display hides the kind.
void LMRTramelDisplay::ChooseChartType(const KindInfo& kind, ChartType type)
{
    // exchange stores the new type and returns the old one, so `changed` compares the two. Line on
    // line with a visible chart gives false and hides it; the same choice with a hidden chart
    // shows it, and so does a different type.
    const bool changed = std::exchange(m_settings.*kind.chartType, type) != type;
    // A snapshot keeps its axis ranges when its type changes; the other kinds lose theirs, and a
    // trend is emptied as well.
    if (changed && kind.kind != DisplayKind::Snapshot)
        m_stack->SlotOf(kind).ResetChartScaling();
    if (changed && kind.kind == DisplayKind::Trend)
        m_stack->SlotOf(kind).ClearAll();
    ShowKind(kind, changed || !(m_settings.*kind.visible));
    m_data.DisplayData(kind.kind);
}

void LMRTramelDisplay::ShowSettings(int slotIndex)
{
    frmDisplayProps frmConfig(m_settings, *Attributes());
    for (const KindInfo& kind : DisplayKinds)
        frmConfig.SetSlot(kind, m_stack->SlotOf(kind));
    // Slot n has its settings on tab n + 1, so slot 0 opens tab 1.
    frmConfig.ShowTab(slotIndex + 1);
    // The lambda refers to the dialog on this stack frame, so it may run only while ShowModal is
    // in progress. The display is the context object, which ends the connection if the display is
    // deleted.
    connect(&frmConfig, &frmDisplayProps::UpdateComplete, this, [&] { frmConfig_UpdateComplete(frmConfig); });
    ShowModal(frmConfig, this);
}

void LMRTramelDisplay::frmConfig_UpdateComplete(const frmDisplayProps& frmConfig)
{
    // A copy, because ReadInto overwrites m_settings in place and the old values are needed for
    // the comparisons.
    const DisplaySettings before = m_settings;
    frmConfig.ReadInto(m_settings);

    // A zoomed range means nothing once the axis counts something else.
    if (m_settings.TrendNormalise != before.TrendNormalise)
        m_stack->SlotOf(TrendKind).ResetChartScaling(ScalingReset::BottomAxis);
    if (m_settings.ParetoMode != before.ParetoMode)
        m_stack->SlotOf(EventKind).ResetChartScaling();

    // The period is set before the timer is enabled, so a timer switched on here starts with the
    // new one.
    m_timer.SetPeriod(m_settings.TagUpdatePeriod);
    m_timer.SetEnabled(m_settings.TagAutoUpdate);

    for (const KindInfo& kind : DisplayKinds) {
        // The perspective is applied to hidden kinds too, while data is displayed again just for
        // those that changed and are visible.
        m_stack->SlotOf(kind).Chart().SetView3D(m_settings.*kind.view3D);
        if (frmConfig.Changed(kind) && m_settings.*kind.visible)
            m_data.DisplayData(kind.kind);
    }
}

} // namespace vellum::client
