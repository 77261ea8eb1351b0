#include "platform/pages/response.h"

#include "platform/pages/encoding.h"

#include <QLocale>

namespace vellum::pages {

void Response::Redirect(const QString& url)
{
    m_status = http::Status::Found;
    m_location = url.toUtf8().toPercentEncoding(":/?#[]@!$&'()*+,;=%");
}

void Response::Fail(http::Status status, QStringView reason)
{
    m_status = status;
    m_location.clear();
    m_body = QStringLiteral("<!DOCTYPE html><title>%1</title><p>%1</p>\n").arg(HtmlEncode(reason)).toUtf8();
}

void Response::SetCookie(const QByteArray& name, const QByteArray& value, QDate expires)
{
    QByteArray cookie = name + '=' + value + "; Path=/; HttpOnly; SameSite=Lax";
    if (expires.isValid())
        cookie += "; Expires=" + QLocale::c().toString(expires, u"ddd, dd MMM yyyy").toLatin1() + " 00:00:00 GMT";
    m_cookies.insert(name, cookie);
}

http::Response Response::ToMessage() const
{
    // Pages are personal, and the one that hosts the control holds a password.
    static const http::Headers pageHeaders = {{"Content-Type", "text/html; charset=utf-8"},
                                              {"Cache-Control", "no-store"}};
    http::Response message{m_status, pageHeaders, m_body};
    if (!m_location.isEmpty())
        message.headers.append({"Location", m_location});
    for (const auto& cookie : m_cookies)
        message.headers.append({"Set-Cookie", cookie});
    return message;
}

} // namespace vellum::pages
