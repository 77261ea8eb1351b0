/*
 * Splits the drag text once, on construction, into a kind and two keys, and looks the archive's
 * objects up only when asked. Nothing found is kept, so each call searches the connection that it
 * is given.
 */
#include "client/summary/dragged_element.h"

#include "archive/client/connection.h"
#include "client/foundation/drag_text.h"

namespace vellum::client {

namespace {

QRXItemPtr LookUpItem(const QRXConnectionPtr& connection, const QString& key)
{
    return connection ? OrNothing([&] { return connection->Items().Item(GetKeyID(key)); }) : nullptr;
}

} // namespace

DraggedElement::DraggedElement(const QString& dragText)
{
    QString text;
    m_kind = SplitDragFields(dragText, text, m_key, m_parentKey);
}

QRXAttributePtr DraggedElement::Attribute(const QRXConnectionPtr& connection) const
{
    // An attribute is reached through its item: the parent key finds the item, then the element's
    // own key finds the attribute in it.
    const auto item = IsAttribute() ? LookUpItem(connection, m_parentKey) : nullptr;
    return item ? OrNothing([&] { return item->Attributes().Item(GetKeyID(m_key)); }) : nullptr;
}

QRXItemPtr DraggedElement::Favourite(const QRXConnectionPtr& connection) const
{
    const auto item = m_kind == KeyTypeItem ? LookUpItem(connection, m_key) : nullptr;
    return item && !item->IsGroup() && !item->ReadOnly() ? item : nullptr;
}

} // namespace vellum::client
