#include "platform/pages/static_files.h"

#include "platform/pages/files.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

namespace vellum::pages {
namespace {

QByteArray ContentTypeOf(const QFileInfo& file)
{
    static const QHash<QString, QByteArray> types = {
        {"css", "text/css; charset=utf-8"},
        {"csv", "text/plain; charset=utf-8"}, // as text/csv it could only be saved, not shown
        {"gif", "image/gif"},
        {"htm", "text/html; charset=utf-8"},
        {"html", "text/html; charset=utf-8"},
        {"ico", "image/x-icon"},
        {"jpeg", "image/jpeg"},
        {"jpg", "image/jpeg"},
        {"js", "text/javascript; charset=utf-8"},
        {"pdf", "application/pdf"},
        {"png", "image/png"},
        {"svg", "image/svg+xml"},
        {"txt", "text/plain; charset=utf-8"},
    };
    return types.value(file.suffix().toLower());
}

// Empty unless the path names a file that really lies in the folder, and in no hidden part of it.
QString PathWithin(const QString& folder, const QString& path)
{
    if (QString(path).replace(u'\\', u'/').contains(u"/."))
        return {};
    const QString root = QFileInfo(folder).canonicalFilePath() + u'/';
    const auto file = QFileInfo(FindFile(root + path)).canonicalFilePath();
    return file.startsWith(root) ? file.sliced(root.size()) : QString();
}

} // namespace

http::Response ServeFile(const http::Request& request, const QString& folder, const PublicFileTest& isPublic)
{
    const auto relativePath = PathWithin(folder, QString::fromUtf8(request.Path()));
    const QFileInfo file(folder + u'/' + relativePath);
    const auto contentType = ContentTypeOf(file);
    if (relativePath.isEmpty() || contentType.isEmpty() || !isPublic(relativePath) || !file.isReadable())
        return http::PlainText(http::Status::NotFound, "There is no such file.");

    // Browsers ask each time whether their copy is current, so that an edited style sheet shows at once.
    const QByteArray version = '"' + QByteArray::number(file.lastModified().toMSecsSinceEpoch(), 36) + '-'
                             + QByteArray::number(file.size(), 36) + '"';
    const http::Headers headers = {{"Content-Type", contentType},
                                   {"Cache-Control", "no-cache"},
                                   {"ETag", version},
                                   {"X-Content-Type-Options", "nosniff"}};
    if (http::FindHeader(request.headers, "If-None-Match") == version)
        return {http::Status::NotModified, headers};
    return {http::Status::Ok, headers, ReadFile(file.filePath())};
}

} // namespace vellum::pages
