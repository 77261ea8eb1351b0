// The answer that a page application builds: a page or a redirect, with its cookies.
#pragma once

#include "platform/http/message.h"

#include <QDate>
#include <QMap>
#include <QString>

namespace vellum::pages {

class Response
{
public:
    void Write(QStringView html) { m_body += html.toUtf8(); }
    void SetStatus(http::Status status) { m_status = status; }
    void Redirect(const QString& url);

    // Drops what was written and answers with one line instead. The cookies stay.
    void Fail(http::Status status, QStringView reason);

    // Replaces an earlier cookie of that name in this answer. Without a date it lasts until the browser closes; with a
    // past one the browser drops it. No cookie is shown to script or sent along with another site's forms.
    void SetCookie(const QByteArray& name, const QByteArray& value, QDate expires = {});

    http::Response ToMessage() const;

private:
    http::Status m_status = http::Status::Ok;
    QByteArray m_location;
    QMap<QByteArray, QByteArray> m_cookies;
    QByteArray m_body;
};

} // namespace vellum::pages
