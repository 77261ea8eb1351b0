// The slots of a display element, one above the other.
#pragma once

#include "client/display/element/display_kind.h"

#include <QPointer>
#include <QWidget>

#include <map>

namespace vellum::client {

class Slot;
enum class SlotControlState;

// Trends, events and snapshots have slots 0 to 2. Each report, link and record set gets the lowest free index from
// FirstAttributeSlot up. The enabled slots share the height, in the order of their indexes.
class SlotStack : public QWidget
{
    Q_OBJECT

public:
    static constexpr int FirstAttributeSlot = 4;

    explicit SlotStack(QWidget* parent = nullptr);
    ~SlotStack() override;

    Slot& At(int index) const; // raises when there is none
    Slot& SlotOf(const KindInfo& kind) const { return At(kind.slot); }

    // A new slot is not enabled.
    Slot& AddSlot(int attributeId);
    Slot* FindSlot(int attributeId) const; // null when there is none
    void RemoveSlot(int attributeId);      // harmless when there is none

    // Gives the kinds' slots the show state, content and caption that the settings call for.
    void Follow(const DisplaySettings& settings);
    // Places and shows the enabled slots, and hides the others.
    void Arrange();

    // The index of the visible slot that has the focus, or -1.
    int GetFocusedSlot() const;
    // Back to the slot that had the focus last, or else to the topmost.
    void TakeFocus();
    void FocusLastSlot();

    void SetVisibleSlotsState(SlotControlState state);
    // False while no slot is visible.
    bool VisibleSlotsAreIn(SlotControlState state) const;
    bool IsAnyKindMaximised() const;
    void RestoreKinds();

signals:
    void SlotHide(int index);
    void SlotMaximise();
    void SlotRestore();
    // Null when a slot has lost the focus.
    void FocusedSlotChanged(vellum::client::Slot* slot);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Slot& CreateSlot(int index);
    std::vector<Slot*> EnabledSlots() const;

    std::map<int, Slot*> ctlSlot;
    std::map<int, int> m_indexOfAttribute;
    QPointer<Slot> m_lastFocused;
};

} // namespace vellum::client
