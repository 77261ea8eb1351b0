// Loading a control library, and finding its classes.
#pragma once

#include "platform/host/script_class.h"

namespace vellum {

// The library stays loaded for the life of the process. Raises when the file is missing or is no control library.
const PublicClasses& LoadControlLibrary(const QString& path);

// Where the library of that name lies for the running program: in lib/, beside its bin/.
QString ControlLibraryPath(const QString& name);

// Raises when there is no such class.
const PublicClass& FindPublicClass(const PublicClasses& classes, const QUuid& id);

} // namespace vellum
