// The drop-down menu that lists a favourite's reports and links, or its record sets, and gives each a slot of its own.
#pragma once

#include "archive/client/fwd.h"
#include "client/foundation/attribute_bag.h"

#include <QMenu>

#include <map>

namespace vellum::client {

class SlotStack;

// An entry and its slot are made and removed together. The entry is checked while the slot is shown, and choosing it
// shows or hides the slot.
class AttributeMenu : public QMenu
{
public:
    enum class Content { Links, Recordsets };

    AttributeMenu(Content content, SlotStack& stack, QWidget* parent);

    bool Lists(AttributeDataFormat format) const;

    // Drops the attributes that have left the bags and adds new ones, hidden. The others stay as they are, even when
    // they were renamed or marked deleted.
    void SyncItems(const AttributeBags& bags);
    // Harmless when the attribute is not listed.
    void RemoveItem(int attributeId);

private:
    struct Item
    {
        int attributeId;
        QAction* action;
    };
    using Items = std::map<int, Item>; // by position; a freed one is taken first

    Items::const_iterator FindItem(int attributeId) const;
    void AddItem(const QRXAttribute& attribute);
    void CheckShownItems();
    void ShowSlot(int attributeId, bool shown);

    Content m_content;
    SlotStack& m_stack;
    QAction* m_placeholder;
    Items m_items;
};

} // namespace vellum::client
