// The names of the standard resource types, and the listing of what a library holds.
#pragma once

#include "platform/pages/resource_library.h"

namespace vellum::webserver {

// "html" gives "23". Any other name is returned as it is.
QString ResourceTypeID(const QString& name);
// 23 gives "HTML". Any other number is returned as text.
QString ResourceTypeName(int number);

// A type or a name as the library looks it up: one that reads as a number gets its "#".
QString ResourceKey(const QString& nameOrNumber);

// No list, as opposed to an empty one, when the library holds nothing of the kind.
std::optional<QStringList> GetResourceTypes(const pages::ResourceLibrary& library);
std::optional<QStringList> GetResourceNames(const pages::ResourceLibrary& library, const QString& type);

} // namespace vellum::webserver
