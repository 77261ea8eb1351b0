// Transforms XML with a style sheet. A transformation reaches no network and writes no file.
#pragma once

#include <QString>

namespace vellum::pages::xslt {

// Both raise when a document does not load or the transformation fails.
QString TransformFile(const QString& xmlFile, const QString& styleSheetFile);
QString TransformText(const QString& xml, const QString& styleSheetFile);

} // namespace vellum::pages::xslt
