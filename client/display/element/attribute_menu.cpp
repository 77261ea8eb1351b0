/*
 * Keeps a menu of a favourite's attributes in step with its bags and ties each entry to a slot in
 * a shared stack. SyncItems() removes entries before it adds new ones, and the attribute's id
 * links entry, action and slot. Choosing an entry goes through ShowSlot() to the slot; in the
 * other direction, the check marks are read from the slots each time the menu opens. The stack is
 * held by reference and has to outlive the use of the menu.
 */
#include "client/display/element/attribute_menu.h"

#include "archive/client/attribute.h"
#include "client/display/element/bag_lookup.h"
#include "client/display/element/slot_stack.h"
#include "client/display/slot/slot.h"

#include <algorithm>

namespace vellum::client {

namespace {

// The attribute "Levels" becomes "Recordset - Levels", "Levels - Report" or "Levels - Link".
QString SlotCaption(const QRXAttribute& attribute)
{
    switch (attribute.DataFormat()) {
    case AttributeDataFormat::ADORS:
        return "Recordset - " + attribute.Name();
    case AttributeDataFormat::CrystalReport:
        return attribute.Name() + " - Report";
    default:
        return attribute.Name() + " - Link";
    }
}

} // namespace

AttributeMenu::AttributeMenu(Content content, SlotStack& stack, QWidget* parent)
    : QMenu(parent)
    , m_content(content)
    , m_stack(stack)
    , m_placeholder(addAction(content == Content::Links ? "No defined reports" : "No defined recordsets"))
{
    // A disabled entry cannot be chosen. It is visible only while the menu has no items.
    m_placeholder->setEnabled(false);
    // A slot's state may change without this menu, so the marks are brought up to date just before
    // they are seen.
    connect(this, &QMenu::aboutToShow, this, &AttributeMenu::CheckShownItems);
}

bool AttributeMenu::Lists(AttributeDataFormat format) const
{
    if (m_content == Content::Recordsets)
        return format == AttributeDataFormat::ADORS;
    return format == AttributeDataFormat::CrystalReport || format == AttributeDataFormat::URL;
}

void AttributeMenu::SyncItems(const AttributeBags& bags)
{
    // Loops over a copy, because RemoveItem() erases from m_items and would invalidate the
    // iterator.
    for (const auto& [position, item] : Items(m_items)) {
        if (!FindAttribBagByID(bags, item.attributeId))
            RemoveItem(item.attributeId);
    }
    for (const auto& bag : bags) {
        // Looking the id up first also keeps a second bag with the same attribute from getting a
        // second entry.
        if (Lists(DataFormatOf(*bag)) && FindItem(bag->DisplayAttribute()->ID()) == m_items.end())
            AddItem(*bag->DisplayAttribute());
    }
}

AttributeMenu::Items::const_iterator AttributeMenu::FindItem(int attributeId) const
{
    return std::ranges::find(m_items, attributeId, [](const auto& entry) { return entry.second.attributeId; });
}

void AttributeMenu::AddItem(const QRXAttribute& attribute)
{
    const int attributeId = attribute.ID();
    // A single ampersand would be taken for a shortcut mark; a doubled one is shown as it is.
    auto* action = new QAction(attribute.Name().replace('&', "&&"), this);
    action->setCheckable(true);
    // triggered() comes from a choice and not from setChecked(), so CheckShownItems() does not set
    // off ShowSlot().
    connect(action, &QAction::triggered, this, [this, attributeId](bool shown) { ShowSlot(attributeId, shown); });

    // Takes the lowest free position: with 0, 1 and 3 in use it is 2, and the entry goes in before
    // that of 3. With no higher position it goes to the end.
    int position = 0;
    while (m_items.contains(position))
        ++position;
    const auto next = m_items.upper_bound(position);
    insertAction(next == m_items.end() ? nullptr : next->second.action, action);
    m_items[position] = {attributeId, action};
    m_placeholder->setVisible(false);

    Slot& slot = m_stack.AddSlot(attributeId);
    slot.SetCaption(SlotCaption(attribute));
    slot.SetDisplayType(m_content == Content::Links ? SlotDisplayType::Browser : SlotDisplayType::List);
}

void AttributeMenu::RemoveItem(int attributeId)
{
    const auto found = FindItem(attributeId);
    if (found == m_items.end())
        return;
    // Deleting the action also takes it out of the menu. It has to happen before erase(), which
    // ends the life of `found`.
    delete found->second.action;
    m_items.erase(found);
    m_placeholder->setVisible(m_items.empty());
    m_stack.RemoveSlot(attributeId);
}

void AttributeMenu::CheckShownItems()
{
    // Relies on each entry having its slot in the stack; the result of FindSlot() is used without
    // a test.
    for (const auto& [position, item] : m_items)
        item.action->setChecked(m_stack.FindSlot(item.attributeId)->Enabled());
}

void AttributeMenu::ShowSlot(int attributeId, bool shown)
{
    Slot* slot = m_stack.FindSlot(attributeId);
    slot->SetEnabled(shown);
    // Arranged after the slot has changed its state, and focused last, when it has its place.
    m_stack.Arrange();
    if (shown)
        slot->setFocus();
}

} // namespace vellum::client
