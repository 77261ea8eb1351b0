// Unpacks a language's web content from its resource library into the application folder.
#pragma once

#include "webserver/content/app_folder.h"

namespace vellum::webserver {

// Documents, which all languages share, are never overwritten. Raises when the library is missing, and at the first
// kind of content of which it holds nothing.
bool ExtractResourceFiles(const AppFolder& app, const QString& language, bool overwrite);

// Only the error page, to `templateFile`, and its four images: it must be shown even when nothing else can be.
void ExtractErrorPage(const AppFolder& app, const QString& language, const QString& templateFile);

} // namespace vellum::webserver
