/*
 * Looks an attribute up by way of its item, and finds a free name for a copy by counting upwards.
 */
#include "client/foundation/attributes.h"

#include "archive/client/connection.h"
#include "archive/client/item.h"

namespace vellum::client {

QRXAttributePtr GetAttributeByID(const QRXConnectionPtr& connection, int itemId, int attributeId)
{
    return OrNothing([&] {
        const auto item = connection ? connection->Items().FindItem(itemId) : nullptr;
        return item ? item->Attributes().ItemByID(attributeId) : nullptr;
    });
}

QString GetNextAttributeName(const QStringList& names, const QString& name)
{
    QString candidate = "Copy of " + name;
    // If "Copy of A" and "copy(2) of a" are taken, the result is "Copy(3) of A".
    for (int copy = 2; names.contains(candidate, Qt::CaseInsensitive); ++copy)
        candidate = "Copy(" + QString::number(copy) + ") of " + name;
    return candidate;
}

} // namespace vellum::client
