/*
 * Fills and reads a temporary application folder. Names pass through PathOf, so that writing,
 * reading and existence checks agree on the same file, while settings go straight to the folder's
 * settings file.
 */
#include "tests/support/site/test_folder.h"

#include "platform/pages/files.h"
#include "tests/support/common/paths.h"
#include "webserver/services/inifile.h"

#include <QFileInfo>

namespace vellum::test {
namespace {

void CopyLibrary(const TestFolder& folder, const QString& source, const QString& language)
{
    const QString name = "Vellum.Client.WebServer.Resources." + language + ".dll";
    // Language "EN" with source "lib/" copies the build's
    // "lib/Vellum.Client.WebServer.Resources.EN.dll" to the top of the folder under the same file
    // name.
    folder.Write(name, pages::ReadFile(BuildPath(source + name)));
}

} // namespace

TestFolder::TestFolder()
{
    // The members are initialised before this body runs, so the folder's paths can already be
    // used.
    CopyLibrary(*this, "lib/", "EN");
}

void TestFolder::AddLibrary(const QString& language) const
{
    CopyLibrary(*this, "tests/lib/", language);
}

void TestFolder::Set(const QString& section, const QString& key, const QString& value) const
{
    webserver::cInifile(app.SettingsFile()).Write(section, key, value);
}

void TestFolder::Write(const QString& name, const QByteArray& contents) const
{
    // The name may lie in a subfolder that does not exist yet.
    webserver::CreateFolderPath(QFileInfo(PathOf(name)).path());
    pages::ReplaceFile(PathOf(name), contents);
}

QString TestFolder::Read(const QString& name) const
{
    return pages::ReadTextFile(PathOf(name));
}

bool TestFolder::Has(const QString& name) const
{
    return QFileInfo::exists(PathOf(name));
}

QString TestFolder::PathOf(const QString& name) const
{
    return pages::ResolvePath(app.PathOf(name));
}

} // namespace vellum::test
