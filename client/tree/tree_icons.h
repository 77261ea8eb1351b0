// The pictures that come with the tree and its dialogs.
#pragma once

#include <QIcon>

namespace vellum::client {

// By the name of its file in icons/, without the extension.
QIcon TreeIcon(const QString& name);

} // namespace vellum::client
