/*
 * Serves a stored HTML page by name, with its prompts filled in from the request's query.
 * ServePage looks the page up, and FillPrompts copies its text once from start to end, swapping
 * each placeholder for an escaped value.
 */
#include "archive/server/pages.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace vellum::archive {

namespace {

QString FillPrompts(const QString& html, const QUrlQuery& query)
{
    static const QRegularExpression placeholder(R"(\{\{(Prompt[0-9]+)\}\})");
    QString filled;
    // Marks the end of the last placeholder. Inserted values are not scanned again, so a value
    // that reads "{{Prompt2}}" stays as text.
    qsizetype copied = 0;
    for (const auto& match : placeholder.globalMatch(html)) {
        filled += QStringView(html).sliced(copied, match.capturedStart() - copied);
        // toHtmlEscaped leaves the apostrophe, which could end an attribute in single quotes. It
        // is replaced afterwards, or its "&" would be escaped in turn. An absent item gives empty
        // text.
        filled += query.queryItemValue(match.captured(1), QUrl::FullyDecoded).toHtmlEscaped().replace('\'', "&#39;");
        copied = match.capturedEnd();
    }
    return filled + html.sliced(copied);
}

} // namespace

http::Response ServePage(Database& database, const http::Request& request)
{
    const auto name = QString::fromUtf8(request.Path().mid(qstrlen(PagePrefix)));
    auto page = database.Select("SELECT html FROM pages WHERE name = ?", name);
    if (!page.Next())
        return http::PlainText(http::Status::NotFound, "There is no such page.");
    // The policy lets no script run and loads nothing from elsewhere; only inline styles and data:
    // images work.
    return {http::Status::Ok,
            {{"Content-Type", "text/html; charset=utf-8"},
             {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; img-src data:"},
             {"X-Content-Type-Options", "nosniff"}},
            FillPrompts(page.Text(0), QUrlQuery(QString::fromUtf8(request.Query()))).toUtf8()};
}

} // namespace vellum::archive
