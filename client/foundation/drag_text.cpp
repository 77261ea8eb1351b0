/*
 * Joins the fields of a dragged node with bars and splits them again; with two fields the line
 * ends in a bar.
 */
#include "client/foundation/drag_text.h"

#include <QStringList>

namespace vellum::client {

QString JoinDragFields3(const QString& text, const QString& key, const QString& parentKey)
{
    return text + u'|' + key + u'|' + parentKey;
}

QString JoinDragFields2(const QString& text, const QString& key)
{
    return JoinDragFields3(text, key, {});
}

NodeKeyType SplitDragFields(const QString& data, QString& text, QString& key, QString& parentKey)
{
    // Splitting an empty string would give one field and leave the keys untouched, hence three
    // empty ones.
    const auto fields = data.isEmpty() ? QStringList(3) : data.split(u'|');
    text = fields.value(0, text);
    key = fields.value(1, key);
    parentKey = fields.value(2, parentKey);
    return GetKeyType(key);
}

} // namespace vellum::client
