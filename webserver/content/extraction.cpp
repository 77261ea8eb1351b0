#include "webserver/content/extraction.h"

#include "platform/core/error.h"
#include "webserver/content/dll_resource.h"
#include "webserver/content/resource_types.h"

namespace vellum::webserver {
namespace {

struct ContentKind
{
    const char* type;
    const char* folder;
    bool trimsNames = false;
    bool sharedByLanguages = false;
};

constexpr ContentKind ContentKinds[] = {
    {"GIF", "Images"},
    {"JPEG", "Images"},
    {"HTML", "Templates"},
    {.type = "HTT", .folder = "Components", .trimsNames = true},
    {.type = "HELP", .folder = "Help", .trimsNames = true},
    {.type = "HPIC", .folder = "Help\\Images", .trimsNames = true},
    {.type = "DOCS", .folder = "Documents", .trimsNames = true, .sharedByLanguages = true},
};

// Empty for a name that is no plain file name, and so could lead out of its folder.
QString FileNameOf(QString resourceName, const ContentKind& kind)
{
    resourceName.remove(u'"');
    const auto name = kind.trimsNames ? resourceName.trimmed() : resourceName;
    return name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.') ? QString() : name;
}

QString Quoted(const QString& name)
{
    return u'"' + name.toUpper() + u'"';
}

} // namespace

bool ExtractResourceFiles(const AppFolder& app, const QString& language, bool overwrite)
{
    const cDLLResource library(app.ResourceLibrary(language));
    for (const auto& kind : ContentKinds) {
        const auto names = library.EnumResources(kind.type);
        if (!names) {
            throw Error(ErrorCode::FileNotFound,
                        QString("The resource library of the language %1 is missing or holds no %2 resources.")
                            .arg(language, kind.type));
        }
        const auto folder = app.PathOf(kind.sharedByLanguages ? kind.folder : language + u'\\' + kind.folder);
        for (const auto& name : *names) {
            if (const auto fileName = FileNameOf(name, kind); !fileName.isEmpty())
                library.SaveResource(folder + u'\\' + fileName, name, ResourceTypeID(kind.type),
                                     overwrite && !kind.sharedByLanguages);
        }
    }
    return true;
}

void ExtractErrorPage(const AppFolder& app, const QString& language, const QString& templateFile)
{
    const cDLLResource library(app.ResourceLibrary(language));
    library.SaveHTML(templateFile, Quoted("LMW_Error.html"), true);
    for (const auto* image : {"Pageinfo.gif", "Back.GIF", "Refresh.GIF", "Search.GIF"})
        library.SaveGIF(app.PathOf(language + u'\\' + image), Quoted(image), true);
}

} // namespace vellum::webserver
