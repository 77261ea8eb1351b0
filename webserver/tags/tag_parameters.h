// Reads the parameters that a tag carries as its contents.
#pragma once

#include <QString>

#include <optional>

namespace vellum::webserver {

// What stands in braces, or else in a comment, or else the whole text; without the blanks around it and around "=".
QString GetTagParameters(const QString& contents);

// The values of two keys, such as "xml=" and "xsl=", that stand in either order with one character between them.
// Nothing when a key is missing.
std::optional<std::pair<QString, QString>> ReadTwoKeys(const QString& parameters, QStringView firstKey,
                                                       QStringView secondKey);

} // namespace vellum::webserver
