/*
 * Decides from the path alone, by folder and file suffix and without looking at the disk, whether
 * a file may be fetched.
 */
#include "webserver/content/public_files.h"

#include <QStringList>

namespace vellum::webserver {

bool IsPublicFile(const QString& relativePath)
{
    static const QStringList pageParts = {"css", "gif", "ico", "jpeg", "jpg", "js", "png", "svg"};
    static const QStringList helpPages = {"htm", "html", "pdf"};
    static const QStringList documents = {"csv", "pdf", "txt"};

    auto folders = relativePath.toLower().split(u'/');
    // Taking the file name off leaves only folders: "EN/Images/Back.GIF" gives "en", "images" and
    // the suffix "gif". A file directly in the application folder leaves none and is refused.
    const auto suffix = folders.takeLast().section(u'.', -1);
    if (folders.isEmpty() || folders.contains("templates"))
        return false;
    // Help lies below a language, so it is the second folder; Documents is shared and comes first.
    return pageParts.contains(suffix) || (folders.value(1) == "help" && helpPages.contains(suffix))
        || (folders.first() == "documents" && documents.contains(suffix));
}

} // namespace vellum::webserver
