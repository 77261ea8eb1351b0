// The application folder, which holds the settings, the log, the resource libraries and a folder for each language.
#pragma once

#include <QString>

namespace vellum::webserver {

class AppFolder
{
public:
    explicit AppFolder(const QString& path);

    const QString& Path() const { return m_path; }
    QString PathOf(const QString& name) const { return m_path + u'\\' + name; }

    QString SettingsFile() const { return PathOf("VellumSvr.ini"); }
    QString KeyFile() const { return m_path + "/VellumSvr.key"; }
    QString ResourceLibrary(const QString& language) const;

    // Looks for the name as given, and then in this folder. The file's own name may hold "*" and "?". Gives the path
    // where it was found, or the empty text.
    QString FindAppFile(const QString& name) const;
    bool AppFileExists(const QString& name) const { return !FindAppFile(name).isEmpty(); }

private:
    QString m_path;
};

bool FolderExists(const QString& folder);

// Creates every missing level. True only when the last one was created by this call.
bool CreateFolderPath(const QString& path);

} // namespace vellum::webserver
