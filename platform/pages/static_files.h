// Serves images, style sheets and the like from a folder, and nothing from outside it.
#pragma once

#include "platform/http/message.h"

#include <QString>

#include <functional>

namespace vellum::pages {

// Gets the file's true path within the folder, with links followed: "EN/Images/BACK.GIF".
using PublicFileTest = std::function<bool(const QString& relativePath)>;

// A file is served only if its kind is one that browsers show and `isPublic` agrees; anything else is "not found".
http::Response ServeFile(const http::Request& request, const QString& folder, const PublicFileTest& isPublic);

} // namespace vellum::pages
