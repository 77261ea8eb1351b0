// A visitor of the page server: it keeps cookies like a browser, but follows no redirect and runs no script.
#pragma once

#include "platform/http/client.h"
#include "platform/pages/encoding.h"
#include "tests/support/archive/test_archive.h"

#include <QMap>

namespace vellum::test {

inline constexpr auto SupportedBrowser = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";

struct Page
{
    int status;
    QString text;
    http::Headers headers;

    QString Header(const char* name) const { return http::FindHeader(headers, name); }
    QString SetCookie(const char* name) const;

    // What the shipped templates show.
    QString Title() const { return Between("<title>", " –"); }
    QString Message() const;
    QString Between(const QString& before, const QString& after) const;
};

class PageClient
{
public:
    explicit PageClient(const QString& serverUrl, std::chrono::milliseconds timeOut = std::chrono::seconds(60));

    Page Send(http::Request request);
    Page Get(const QString& target);
    Page Post(const QString& target, const pages::NamedValues& form);

    // As the script of the login page does it.
    QString Encipher(const QString& password);
    Page LogIn(const QString& userName = "engineer", const QString& password = TestArchive::Password,
               bool remember = false);
    bool IsLoggedIn() { return Get("/?WCI=UserAdmin").Title() == "Account"; }

    QMap<QByteArray, QByteArray> headers = {{"User-Agent", SupportedBrowser}};
    QMap<QByteArray, QByteArray> cookies;

private:
    std::unique_ptr<http::Client> m_client;
};

} // namespace vellum::test
