// Sets up an application folder.
#pragma once

#include "webserver/application/settings.h"
#include "webserver/content/app_folder.h"

namespace vellum::webserver {

// Copies the resource libraries found in `libraryFolder`, unpacks what is missing of their content, draws the keys that
// are not set, and stores those parts of `archive` that are not empty. Running it again loses no edit and no key.
void SetUpApplication(const AppFolder& app, const QString& libraryFolder, const ArchiveAddress& archive);

} // namespace vellum::webserver
