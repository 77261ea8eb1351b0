#include "client/tree/tree_settings.h"

#include "platform/ui/property_bag.h"

namespace vellum::client {

TreeSettings TreeSettings::ReadFrom(const PropertyBag& bag)
{
    return {
        .rootTitle = bag.ReadText("RootNodeText", TreeSettings().rootTitle),
        .headerTitle = bag.ReadText("HeaderTitle", "Folders"),
        .hideButton = bag.ReadBoolean("HasHideButton", true),
        .headerVisible = bag.ReadBoolean("HeaderVisible", true),
        .groupsOnly = bag.ReadBoolean("OnlyGroups", false),
        .readOnlyGray = bag.ReadBoolean("ReadOnlyGray", false),
        .rightClickMenu = bag.ReadBoolean("RightMenuEnable", true),
        .borderStyle = static_cast<TreeBorderConstants>(bag.ReadLong("BorderStyle", TreeBorderEtched)),
        .allowDrag = bag.ReadBoolean("AllowDrag", true),
    };
}

void TreeSettings::WriteTo(PropertyBag& bag) const
{
    bag.WriteProperty("RootNodeText", rootTitle);
    bag.WriteProperty("HeaderTitle", headerTitle);
    bag.WriteProperty("HasHideButton", hideButton);
    bag.WriteProperty("HeaderVisible", headerVisible);
    bag.WriteProperty("OnlyGroups", groupsOnly);
    bag.WriteProperty("ReadOnlyGray", readOnlyGray);
    bag.WriteProperty("RightMenuEnable", rightClickMenu);
    bag.WriteProperty("BorderStyle", static_cast<int>(borderStyle));
    bag.WriteProperty("AllowDrag", allowDrag);
}

} // namespace vellum::client
