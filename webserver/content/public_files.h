// Which files of the application folder anyone may fetch.
#pragma once

#include <QString>

namespace vellum::webserver {

// Images, style sheets and scripts; help; and reading matter under Documents. Never templates, components, settings,
// keys, logs or resource libraries.
bool IsPublicFile(const QString& relativePath);

} // namespace vellum::webserver
