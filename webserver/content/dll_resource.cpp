/*
 * Opens the resource library afresh for each request, takes one thing from it and turns any
 * failure into an empty result through OrNothing. The three Save members for fixed types all end
 * in SaveResource, which finds the resource first and then writes the file. Callers therefore test
 * results instead of catching errors.
 */
#include "webserver/content/dll_resource.h"

#include "platform/core/error.h"
#include "platform/pages/files.h"
#include "webserver/content/app_folder.h"
#include "webserver/content/resource_types.h"

#include <QFileInfo>

namespace vellum::webserver {

using pages::NumberedResource;

cDLLResource::cDLLResource(QString path)
    : m_path(std::move(path))
{
}

QString cDLLResource::LoadStringFromDLL(int id) const
{
    // Keeps only what precedes the first NUL character, so padding or further text after it is
    // dropped.
    return OrNothing([&] { return Load().String(id).section(QChar::Null, 0, 0); });
}

std::optional<pages::Picture> cDLLResource::LoadImageFromDLL(int id, pages::PictureKind kind) const
{
    return OrNothing([&] { return pages::LoadPicture(Load(), id, kind); });
}

QString cDLLResource::LoadHTMLFromDLL(int id) const
{
    const auto html =
        OrNothing([&] { return Load().Find(NumberedResource(pages::ResourceType::Html), NumberedResource(id)); });
    // The closing NUL is added only to real content; otherwise a missing page would come back as a
    // text of length one and not as empty.
    return html.isEmpty() ? QString() : QString::fromUtf8(html) + QChar(QChar::Null);
}

bool cDLLResource::SaveResource(const QString& fileName, const QString& id, const QString& type, bool overwrite) const
{
    // The blank name is refused first, because FileExists takes an empty name to mean the library
    // itself.
    if (fileName.trimmed().isEmpty() || (!overwrite && FileExists(fileName)))
        return false;
    return OrNothing([&] {
        // Looked up before anything is written: a missing resource leaves no new folder behind and
        // keeps the old file.
        const auto contents = Load().Find(ResourceKey(type), ResourceKey(id));
        if (contents.isEmpty())
            return false;
        CreateFolderPath(QFileInfo(pages::ResolvePath(fileName)).path());
        pages::ReplaceFile(fileName, contents);
        return true;
    });
}

bool cDLLResource::SaveHTML(const QString& fileName, const QString& id, bool overwrite) const
{
    // "HTML" is a standard type and is stored under its number, 23. "GIF" and "JPEG" are not in
    // that table, so the members below pass them as plain names.
    return SaveResource(fileName, id, ResourceTypeID("HTML"), overwrite);
}

bool cDLLResource::SaveGIF(const QString& fileName, const QString& id, bool overwrite) const
{
    return SaveResource(fileName, id, "GIF", overwrite);
}

bool cDLLResource::SaveJPEG(const QString& fileName, const QString& id, bool overwrite) const
{
    return SaveResource(fileName, id, "JPEG", overwrite);
}

bool cDLLResource::FileExists(const QString& fileName) const
{
    return !pages::FindFile(fileName.isEmpty() ? m_path : fileName).isEmpty();
}

std::optional<QStringList> cDLLResource::EnumResourceTypes() const
{
    // Nothing is returned both when the library cannot be read and when it holds no types, so a
    // caller cannot tell the two apart.
    return OrNothing([&] { return GetResourceTypes(Load()); });
}

std::optional<QStringList> cDLLResource::EnumResources(const QString& type) const
{
    return OrNothing([&] { return GetResourceNames(Load(), type); });
}

} // namespace vellum::webserver
