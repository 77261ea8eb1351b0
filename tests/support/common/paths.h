// Where tests find the checkout and what was built from it.
#pragma once

#include <QString>

namespace vellum::test {

QString SourcePath(const QString& relative);
QString BuildPath(const QString& relative); // "bin/vellum-archive"

} // namespace vellum::test
