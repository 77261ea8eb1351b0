/*
 * Writes the resources of a language's library out as files, kind by kind, following a table that
 * gives each kind its folder and its turn. ExtractResourceFiles first finds how far down the table
 * the library is complete, unpacks those kinds, and only then raises for the first one missing.
 * ExtractErrorPage bypasses the table and raises nothing for a missing library, since the members
 * it calls give empty results instead.
 */
#include "webserver/content/extraction.h"

#include "platform/core/error.h"
#include "webserver/content/dll_resource.h"
#include "webserver/content/resource_types.h"

namespace vellum::webserver {
namespace {

// The order of the values is the order of unpacking, since the kinds are sorted by them.
enum class Stage { Parts, Help, Pages };

struct ContentKind
{
    const char* type;
    // Below the language's folder, or directly below the application folder when
    // `sharedByLanguages` is set.
    const char* folder;
    Stage stage = Stage::Parts;
    bool trimsNames = false;
    bool sharedByLanguages = false;
};

// The row order matters when a kind is missing: without "HELP", the four rows above it are
// unpacked, and "HPIC" and "DOCS" are not.
constexpr ContentKind ContentKinds[] = {
    {"GIF", "Images"},
    {"JPEG", "Images"},
    {"HTML", "Templates", Stage::Pages},
    {.type = "HTT", .folder = "Components", .trimsNames = true},
    {.type = "HELP", .folder = "Help", .stage = Stage::Help, .trimsNames = true},
    {.type = "HPIC", .folder = "Help\\Images", .trimsNames = true},
    {.type = "DOCS", .folder = "Documents", .trimsNames = true, .sharedByLanguages = true},
};

// Empty for a name that is no plain file name, and so could lead out of its folder.
QString FileNameOf(QString resourceName, const ContentKind& kind)
{
    // Resource names may carry quotation marks as part of the name, which a file name cannot hold.
    resourceName.remove(u'"');
    const auto name = kind.trimsNames ? resourceName.trimmed() : resourceName;
    return name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.') ? QString() : name;
}

// The error page's resources are looked up under upper-case names that include the quotation
// marks: Back.GIF becomes "BACK.GIF", quotes and all.
QString Quoted(const QString& name)
{
    return u'"' + name.toUpper() + u'"';
}

} // namespace

bool ExtractResourceFiles(const AppFolder& app, const QString& language, bool overwrite)
{
    const cDLLResource library(app.ResourceLibrary(language));
    const auto* missing =
        std::ranges::find_if(ContentKinds, [&](const ContentKind& kind) { return !library.EnumResources(kind.type); });

    // A page whose file exists counts as unpacked, by other visitors and after a crash, so what it draws on comes
    // first.
    std::vector<ContentKind> kinds(std::begin(ContentKinds), missing);
    // A stable sort keeps the table order within a stage: GIF, JPEG, HTT, HPIC, DOCS, then HELP,
    // then HTML.
    std::ranges::stable_sort(kinds, {}, &ContentKind::stage);
    for (const auto& kind : kinds) {
        const auto folder = app.PathOf(kind.sharedByLanguages ? kind.folder : language + u'\\' + kind.folder);
        for (const auto& name : library.EnumResources(kind.type).value_or(QStringList())) {
            // The lookup needs the resource name exactly as listed; only the file gets the tidied
            // one. A false result is ignored, as it is normal for a file that exists and is to be
            // kept.
            if (const auto fileName = FileNameOf(name, kind); !fileName.isEmpty())
                library.SaveResource(folder + u'\\' + fileName, name, ResourceTypeID(kind.type),
                                     overwrite && !kind.sharedByLanguages);
        }
    }

    // Raised last, so the kinds before the missing one are already on disk.
    if (missing != std::end(ContentKinds)) {
        throw Error(ErrorCode::FileNotFound,
                    QString("The resource library of the language %1 is missing or holds no %2 resources.")
                        .arg(language, missing->type));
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
