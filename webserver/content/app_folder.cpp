/*
 * Maps names to paths in and around the application folder, expanding wildcards and creating
 * folders on request.
 */
#include "webserver/content/app_folder.h"

#include "platform/pages/files.h"

#include <QDir>

namespace vellum::webserver {
namespace {

// Only the last part of the path is matched as a pattern. Sorting by name makes the choice
// repeatable: "a*.gif" picks "a1.gif" before "a2.gif".
QString FindMatchingFile(const QString& path)
{
    if (!path.contains(u'*') && !path.contains(u'?'))
        return pages::FindFile(path);
    const QFileInfo pattern(pages::ResolvePath(path));
    const auto matches = pattern.dir().entryInfoList({pattern.fileName()}, QDir::Files, QDir::Name);
    return matches.isEmpty() ? QString() : matches.first().filePath();
}

} // namespace

AppFolder::AppFolder(const QString& path)
    : m_path(QDir(path).absolutePath())
{
}

QString AppFolder::ResourceLibrary(const QString& language) const
{
    return PathOf("Vellum.Client.WebServer.Resources." + language + ".dll");
}

QString AppFolder::FindAppFile(const QString& name) const
{
    const auto asGiven = FindMatchingFile(name);
    return asGiven.isEmpty() ? FindMatchingFile(PathOf(name)) : asGiven;
}

bool FolderExists(const QString& folder)
{
    return QFileInfo(pages::ResolvePath(folder)).isDir();
}

bool CreateFolderPath(const QString& path)
{
    // False also for a folder that already exists, so the result does not tell whether the folder
    // can be used.
    return !path.isEmpty() && !FolderExists(path) && QDir().mkpath(pages::ResolvePath(path));
}

} // namespace vellum::webserver
