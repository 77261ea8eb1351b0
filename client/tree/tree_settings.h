// The design properties of a Tree, and how a container stores them.
#pragma once

#include <QString>

namespace vellum {
class PropertyBag;
}

namespace vellum::client {

enum TreeBorderConstants : int { TreeBorderEtched = 0, TreeBorderSunkHeavy = 1, TreeBorderSunkLight = 2 };

// The initial values are those of a tree without stored properties. Two differ from the defaults of ReadFrom.
struct TreeSettings
{
    QString rootTitle = "Vellum Server";
    QString headerTitle;
    bool hideButton = false;
    bool headerVisible = true;
    bool groupsOnly = false;
    bool readOnlyGray = false;
    bool rightClickMenu = true;
    TreeBorderConstants borderStyle = TreeBorderEtched;
    bool allowDrag = true;

    static TreeSettings ReadFrom(const PropertyBag& bag);
    void WriteTo(PropertyBag& bag) const;
};

} // namespace vellum::client
