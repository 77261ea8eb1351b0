// Finding an attribute, and naming a copy of one.
#pragma once

#include "archive/client/fwd.h"

#include <QStringList>

namespace vellum::client {

// Null when the connection, the item or the attribute is missing, or the archive cannot be asked.
QRXAttributePtr GetAttributeByID(const QRXConnectionPtr& connection, int itemId, int attributeId);

// The first of "Copy of A", "Copy(2) of A" and so on that is not among the names, whatever their letter case.
QString GetNextAttributeName(const QStringList& names, const QString& name);

} // namespace vellum::client
