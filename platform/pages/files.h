// Files named the way settings and tags name them: with backslashes, and in any letter case.
#pragma once

#include <QByteArray>
#include <QString>

namespace vellum::pages {

// The path as the file system spells it. An exact match wins; the part that does not exist yet stays as written.
QString ResolvePath(const QString& path);

// The resolved path of a file that exists; empty for a missing file, a hidden one or a folder.
QString FindFile(const QString& path);

// These raise when the file cannot be read. Text is UTF-8, with or without a byte order mark.
QByteArray ReadFile(const QString& path);
QString ReadTextFile(const QString& path);

// While one lives on a thread, the texts that it reads are taken as they were when it first read one, so that the
// templates of one page cost one look at what changed rather than one each. The next page sees every change.
class OneLookAtChanges
{
public:
    OneLookAtChanges();
    ~OneLookAtChanges();
    Q_DISABLE_COPY_MOVE(OneLookAtChanges)
};

// Writes under a temporary name and renames, so that no reader meets half a file. Raises when that fails.
void ReplaceFile(const QString& path, QByteArrayView contents);

} // namespace vellum::pages
