/*
 * Owns the slots as child widgets and keeps them in a map by index; a second map leads from an
 * attribute's ID to its index, so both have to change together. Whether a slot is enabled decides
 * if it counts for layout, focus and state queries. Adding a slot or following the settings does
 * not lay anything out, so Arrange has to run afterwards. The slots' own signals are passed on as
 * signals of the stack, and the slot focused last is remembered so that the focus can return to
 * it.
 */
#include "client/display/element/slot_stack.h"

#include "client/display/element/slot_copying.h"
#include "client/display/slot/slot.h"
#include "client/foundation/drawing.h"
#include "platform/core/error.h"

#include <algorithm>

namespace vellum::client {

namespace {

SlotDisplayType GetDisplayTypeForChart(ChartType type)
{
    return type == ChartType::DataList || type == ChartType::CrossTab ? SlotDisplayType::List : SlotDisplayType::Chart;
}

// A data list or cross table keeps its bare type name; the other types get the word "chart" after
// it.
QString GetChartCaption(ChartType type)
{
    return GetChartTypeName(type) + (GetDisplayTypeForChart(type) == SlotDisplayType::Chart ? " chart" : "");
}

} // namespace

SlotStack::SlotStack(QWidget* parent)
    : QWidget(parent)
{
    for (const KindInfo& kind : DisplayKinds)
        CreateSlot(kind.slot);
}

// A slot that has the focus reports its loss while it is being destroyed.
SlotStack::~SlotStack()
{
    // The QWidget base deletes the child slots after this class's members are gone, so a handler
    // still connected would use a destroyed m_lastFocused.
    for (const auto& [index, slot] : ctlSlot)
        slot->disconnect(this);
}

Slot& SlotStack::CreateSlot(int index)
{
    auto* slot = new Slot(this);
    // A child hidden explicitly is not shown along with its parent, so the slot stays out of sight
    // until Arrange shows it.
    slot->hide();
    ctlSlot[index] = slot;

    connect(slot, &Slot::Hide, this, [this, index] { emit SlotHide(index); });
    connect(slot, &Slot::OnMaximise, this, &SlotStack::SlotMaximise);
    connect(slot, &Slot::OnRestore, this, &SlotStack::SlotRestore);
    connect(slot, &Slot::GotFocus, this, [this, slot] {
        m_lastFocused = slot;
        emit FocusedSlotChanged(slot);
    });
    // When the focus goes from one slot to another and the gain is reported first, m_lastFocused
    // is already the new slot and the old one's loss is not passed on. A loss does not clear
    // m_lastFocused, because TakeFocus needs it later.
    connect(slot, &Slot::LostFocus, this, [this, slot] {
        if (slot == m_lastFocused)
            emit FocusedSlotChanged(nullptr);
    });
    connect(slot, &Slot::ListRightClick, this, [slot](QPoint position) { ShowListMenu(*slot, position); });
    return *slot;
}

Slot& SlotStack::At(int index) const
{
    const auto found = ctlSlot.find(index);
    if (found == ctlSlot.end())
        throw Error(ErrorCode::OutOfRange, QStringLiteral("There is no slot %1.").arg(index));
    return *found->second;
}

Slot& SlotStack::AddSlot(int attributeId)
{
    // With 4 and 6 taken, the new slot gets 5. The attribute must not have a slot yet, since its
    // entry below would be overwritten and the earlier slot could no longer be found by ID.
    int index = FirstAttributeSlot;
    while (ctlSlot.contains(index))
        ++index;
    m_indexOfAttribute[attributeId] = index;
    return CreateSlot(index);
}

Slot* SlotStack::FindSlot(int attributeId) const
{
    const auto found = m_indexOfAttribute.find(attributeId);
    return found == m_indexOfAttribute.end() ? nullptr : &At(found->second);
}

void SlotStack::RemoveSlot(int attributeId)
{
    Slot* slot = FindSlot(attributeId);
    if (!slot)
        return;
    // The slot is disabled while still in the map, so that Arrange hides it and gives its height
    // to the others. Its signals are cut only after that, so a loss of focus caused by the hiding
    // can still be reported.
    slot->SetEnabled(false);
    Arrange();
    slot->disconnect(this);
    // Deletion waits for the event loop, which lets a handler of this slot's own signals finish
    // first.
    slot->deleteLater();
    ctlSlot.erase(m_indexOfAttribute.extract(attributeId).mapped());
}

void SlotStack::Follow(const DisplaySettings& settings)
{
    // Each kind holds pointers to its own members of DisplaySettings, so the same loop body serves
    // them all.
    for (const KindInfo& kind : DisplayKinds) {
        Slot& slot = SlotOf(kind);
        slot.SetEnabled(settings.*kind.visible);
        slot.SetDisplayType(GetDisplayTypeForChart(settings.*kind.chartType));
        slot.SetCaption(QString(kind.caption) + " - " + GetChartCaption(settings.*kind.chartType));
    }
}

std::vector<Slot*> SlotStack::EnabledSlots() const
{
    std::vector<Slot*> enabled;
    for (const auto& [index, slot] : ctlSlot) {
        if (slot->Enabled())
            enabled.push_back(slot);
    }
    return enabled;
}

void SlotStack::Arrange()
{
    const auto enabled = EnabledSlots();
    int top = 0;
    // With a height of 100 and three slots whose share snaps to 33, the tops are 0, 33 and 66, and
    // the last slot takes the remaining 34. The minimum with the rest matters when the share snaps
    // upwards. With no enabled slot the body does not run, so there is no division by zero.
    for (Slot* slot : enabled) {
        const int rest = height() - top;
        const int share = static_cast<int>(SnapToPixel(static_cast<double>(height()) / std::ssize(enabled)));
        slot->setGeometry(0, top, width(), slot == enabled.back() ? rest : std::min(share, rest));
        // The height is read back because a widget's size limits can override the height asked
        // for.
        top += slot->height();
    }
    for (const auto& [index, slot] : ctlSlot)
        slot->setVisible(slot->Enabled());
}

void SlotStack::resizeEvent(QResizeEvent*)
{
    Arrange();
}

int SlotStack::GetFocusedSlot() const
{
    for (const auto& [index, slot] : ctlSlot) {
        if (slot->Enabled() && slot->HasFocus())
            return index;
    }
    return -1;
}

void SlotStack::TakeFocus()
{
    if (GetFocusedSlot() >= 0)
        return;
    // The pointer is null once that slot has been deleted, and a slot that is merely disabled is
    // passed over too. With no enabled slot the stack itself takes the focus.
    if (m_lastFocused && m_lastFocused->Enabled())
        m_lastFocused->setFocus();
    else if (const auto enabled = EnabledSlots(); !enabled.empty())
        enabled.front()->setFocus();
    else
        setFocus();
}

void SlotStack::FocusLastSlot()
{
    if (const auto enabled = EnabledSlots(); !enabled.empty())
        enabled.back()->setFocus();
}

void SlotStack::SetVisibleSlotsState(SlotControlState state)
{
    for (Slot* slot : EnabledSlots()) {
        slot->SetControlState(state);
        slot->Refresh();
    }
}

bool SlotStack::VisibleSlotsAreIn(SlotControlState state) const
{
    const auto enabled = EnabledSlots();
    // The test for emptiness is needed because all_of is true for an empty range.
    return !enabled.empty() && std::ranges::all_of(enabled, [&](Slot* slot) { return slot->ControlState() == state; });
}

bool SlotStack::IsAnyKindMaximised() const
{
    return std::ranges::any_of(DisplayKinds, [this](const KindInfo& kind) {
        return SlotOf(kind).Enabled() && SlotOf(kind).ControlState() == SlotControlState::Maximised;
    });
}

void SlotStack::RestoreKinds()
{
    // Kinds that are not enabled are reset too, so one that was turned off while maximised does
    // not come back maximised.
    for (const KindInfo& kind : DisplayKinds) {
        SlotOf(kind).SetControlState(SlotControlState::Normal);
        SlotOf(kind).Refresh();
    }
}

} // namespace vellum::client
