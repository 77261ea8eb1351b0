// Reads texts and pictures from a language's resource library, and saves its resources as files.
#pragma once

#include "platform/pages/resource_picture.h"

namespace vellum::webserver {

// Nothing stays open between calls. When the library is missing or damaged, every member gives its empty result.
class cDLLResource
{
public:
    explicit cDLLResource(QString path = {});

    const QString& Path() const { return m_path; }
    void SetPath(QString path) { m_path = std::move(path); }

    QString LoadStringFromDLL(int id) const;
    std::optional<pages::Picture> LoadImageFromDLL(int id, pages::PictureKind kind) const;
    // Ends in a NUL character.
    QString LoadHTMLFromDLL(int id) const;

    // The ID and the type are names or numbers. Creates the file's folder when it is missing.
    bool SaveResource(const QString& fileName, const QString& id, const QString& type, bool overwrite = false) const;
    bool SaveHTML(const QString& fileName, const QString& id, bool overwrite = false) const;
    bool SaveGIF(const QString& fileName, const QString& id, bool overwrite = false) const;
    bool SaveJPEG(const QString& fileName, const QString& id, bool overwrite = false) const;

    // Without a name, whether the library exists.
    bool FileExists(const QString& fileName = {}) const;

    std::optional<QStringList> EnumResourceTypes() const;
    std::optional<QStringList> EnumResources(const QString& type) const;

private:
    pages::ResourceLibrary Load() const { return pages::ResourceLibrary::Load(m_path); }

    QString m_path;
};

} // namespace vellum::webserver
