/*
 * Builds and reads keys made of a prefix for the kind of element and a decimal ID, with one table
 * serving both directions.
 */
#include "client/foundation/node_keys.h"

#include "platform/core/variant.h"

namespace vellum::client {
namespace {

// Must equal the length of every prefix in the table, since GetKeyID cuts off this many
// characters: "ATTR12" leaves "12".
constexpr int PrefixLength = 4;

constexpr std::pair<NodeKeyType, QStringView> Prefixes[] = {
    {KeyTypeAttribute, u"ATTR"}, {KeyTypeItem, u"ITEM"}, {KeyTypeProperty, u"PROP"}, {KeyTypeParameter, u"PARA"}};

} // namespace

NodeKeyType GetKeyType(const QString& key)
{
    for (const auto& [type, prefix] : Prefixes) {
        if (key.startsWith(prefix))
            return type;
    }
    return KeyTypeNone;
}

int GetKeyID(const QString& key)
{
    return GetKeyType(key) == KeyTypeNone ? -1 : Variant(key.mid(PrefixLength)).ToLong();
}

QString MakeKey(NodeKeyType keyType, int id)
{
    for (const auto& [type, prefix] : Prefixes) {
        if (type == keyType)
            return prefix.toString() + QString::number(id);
    }
    return {};
}

} // namespace vellum::client
