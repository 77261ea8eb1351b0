/*
 * Loads the icons from the display_types resource, by the key in lower case: "TREND" is read from
 * ":/display_types/trend.svg".
 */
#include "client/foundation/display_type_icons.h"

#include "client/foundation/value_names.h"

// Outside any namespace, as Qt requires.
static void LinkIcons()
{
    Q_INIT_RESOURCE(display_types);
}

namespace vellum::client {
namespace {

QIcon IconOf(const QString& key)
{
    // Resources linked in from a static library must be registered before use; doing so again is
    // harmless.
    LinkIcons();
    return IconFromFile(":/display_types/" + key.toLower() + ".svg");
}

} // namespace

ImageList DisplayTypeImages()
{
    ImageList images;
    for (const auto* key : {"TREND", "ALARM", "TAG", "CRYSTAL", "RECORDSET", "WEBLINK"})
        images.Add(key, IconOf(key));
    return images;
}

QIcon DisplayTypeIcon(AttributeDataFormat dataFormat)
{
    const auto key = Get_ICON_ID(0, dataFormat);
    // A key that is not text means no icon.
    return key.IsText() ? IconOf(key.ToText()) : QIcon();
}

} // namespace vellum::client
