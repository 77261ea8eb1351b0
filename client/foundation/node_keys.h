// The keys by which all controls name the archive's elements, such as "ATTR12" and "ITEM7".
#pragma once

#include <QString>

namespace vellum::client {

enum NodeKeyType { KeyTypeNone = 0, KeyTypeAttribute = 1, KeyTypeItem = 2, KeyTypeProperty = 3, KeyTypeParameter = 4 };

// Only the prefix counts, so "ITEM7_STS" is an item key.
NodeKeyType GetKeyType(const QString& key);

// -1 without a known prefix. Raises the type-mismatch or overflow error when the rest is no ID.
int GetKeyID(const QString& key);

// Empty for KeyTypeNone.
QString MakeKey(NodeKeyType keyType, int id);

} // namespace vellum::client
