// Loads samples and events from CSV files into an archive, even while it is served. docs/archive.md has the forms.
#pragma once

#include "archive/server/csv_reader.h"
#include "archive/server/database.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vellum::archive {

// What a file's header line says it holds.
enum class CsvForm { Samples, Events, WideSamples };

// What one file brought.
struct ImportedFile
{
    QString path;
    CsvForm form = CsvForm::Samples;
    qint64 rows = 0;     // below the header line
    qint64 added = 0;    // samples or events that were new
    qint64 replaced = 0; // those that took the place of one with the same tag and time, stored or earlier
};

struct ImportReport
{
    QString item; // the path given, if any
    std::vector<ImportedFile> files;
    QStringList createdTags;
    QStringList createdGroups;     // paths
    QStringList createdAttributes; // names, under the item
};

// Reads all files in one transaction: it keeps all or, when it raises, nothing. With an item path, such as
// "Plant/Kiln", it makes the groups along it that are missing, and gives each tag of the files that has no attribute
// there yet its attributes, which "Everyone" may read. An empty path is refused. When another import or a save holds
// the store, it calls `waiting` once and waits its turn, however long that takes.
ImportReport ImportCsv(Database& database, const QStringList& paths, const std::optional<QString>& itemPath = {},
                       const std::function<void()>& waiting = {});

// One line a file, and one for what was created.
QStringList DescribeImport(const ImportReport& report);

} // namespace vellum::archive
