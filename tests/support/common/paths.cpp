/*
 * Prefixes a relative path with the source or build directory compiled in as a macro.
 */
#include "tests/support/common/paths.h"

namespace vellum::test {

QString SourcePath(const QString& relative)
{
    return QStringLiteral(SOURCE_DIR "/") + relative;
}

QString BuildPath(const QString& relative)
{
    return QStringLiteral(BUILD_DIR "/") + relative;
}

} // namespace vellum::test
