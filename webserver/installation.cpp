#include "webserver/installation.h"

#include "platform/core/error.h"
#include "platform/pages/files.h"
#include "platform/secrets/secrets.h"
#include "webserver/content/extraction.h"
#include "webserver/content/language.h"

#include <QDir>

namespace vellum::webserver {
namespace {

// Leaves room for the date that is added to the group-login key.
constexpr quint32 KeyLimit = 2'000'000'000;

void InstallLibraries(const AppFolder& app, const QString& libraryFolder)
{
    for (const auto& library : QDir(libraryFolder).entryInfoList({"Vellum.Client.WebServer.Resources.*.dll"}))
        pages::ReplaceFile(app.PathOf(library.fileName()), pages::ReadFile(library.filePath()));
    // Otherwise a first visitor with the wrong browser would get an error page without its advice.
    ExtractResourceFiles(app, DefaultLanguage, false);
}

void WriteSettings(const AppFolder& app, const ArchiveAddress& archive)
{
    // Its keys decipher every login cookie and group login.
    if (QFile file(pages::ResolvePath(app.SettingsFile())); !file.exists())
        file.open(QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner);

    cInifile settings(app.SettingsFile());
    const auto write = [&](const char* section, const char* key, const QString& value) {
        settings.Write(section, key, value);
        if (!settings.Success())
            throw Error(ErrorCode::InputOutput, QString("Cannot store %1 in the settings file.").arg(key));
    };
    if (!archive.server.isEmpty())
        write("Server", "Server", archive.server);
    if (!archive.project.isEmpty())
        write("Server", "Project", archive.project);
    for (const auto* key : {"LoginCookieKey", "GroupLoginKey"}) {
        if (settings.Read("Settings", key).isEmpty())
            write("Settings", key, QString::number(1 + secrets::RandomBelow(KeyLimit)));
    }
}

} // namespace

void SetUpApplication(const AppFolder& app, const QString& libraryFolder, const ArchiveAddress& archive)
{
    if (!QDir().mkpath(app.Path()))
        throw Error(ErrorCode::PathNotFound, QString("Cannot create the folder '%1'.").arg(app.Path()));
    InstallLibraries(app, libraryFolder);
    WriteSettings(app, archive);
}

} // namespace vellum::webserver
