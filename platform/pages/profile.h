// Reads and writes settings files of "[section]" and "key=value" lines. Names match in any letter case.
#pragma once

#include <QStringList>

#include <optional>

namespace vellum::pages::profile {

// Without surrounding blanks, and without the quotes when it stands in a pair of them.
std::optional<QString> ReadValue(const QString& file, const QString& section, const QString& key);
QStringList KeyNames(const QString& file, const QString& section);
QStringList SectionNames(const QString& file);

// These keep all other lines, comments included, and return false when the file cannot be changed.
bool WriteValue(const QString& file, const QString& section, const QString& key, const QString& value);
bool RemoveKey(const QString& file, const QString& section, const QString& key);
bool RemoveSection(const QString& file, const QString& section);

} // namespace vellum::pages::profile
