#include "client/tree/tree_icons.h"

#include "platform/ui/image_list.h"

// Q_INIT_RESOURCE cannot be used inside a namespace.
static void RegisterTreeIcons()
{
    Q_INIT_RESOURCE(tree_icons);
}

namespace vellum::client {

QIcon TreeIcon(const QString& name)
{
    RegisterTreeIcons();
    return IconFromFile(":/tree/" + name + ".svg");
}

} // namespace vellum::client
