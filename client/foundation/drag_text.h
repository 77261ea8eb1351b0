// The line of text in which a tree node travels to another control: "Level|ATTR12|ITEM7" or "Plant|ITEM7|".
#pragma once

#include "client/foundation/node_keys.h"

namespace vellum::client {

QString JoinDragFields3(const QString& text, const QString& key, const QString& parentKey);
QString JoinDragFields2(const QString& text, const QString& key);

// Gives the kind of `key`. A field that the data lacks is left as it was passed; no data at all empties all three.
NodeKeyType SplitDragFields(const QString& data, QString& text, QString& key, QString& parentKey);

} // namespace vellum::client
