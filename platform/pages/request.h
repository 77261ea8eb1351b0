// What a visitor sent, as a page application reads it. Names match in any letter case; what is missing is empty.
#pragma once

#include "platform/http/message.h"
#include "platform/pages/encoding.h"

#include <QStringList>

namespace vellum::pages {

class Request
{
public:
    // `message` must outlive this object.
    explicit Request(const http::Request& message);

    QString QueryString(QStringView name) const { return FindValue(m_query, name); }
    QString Form(QStringView name) const { return FindValue(m_form, name); }
    QByteArray Cookie(QStringView name) const { return Cookie(m_message, name); }
    static QByteArray Cookie(const http::Request& message, QStringView name);
    NamedValues CookieKeys(QStringView name) const { return DecodeValues(Cookie(name)); }

    // The common CGI variables, and "HTTP_NAME" for each header.
    QString ServerVariable(QStringView name) const;

    // From the query, the form, the cookies or the server variables, whichever has it first.
    QString Value(QStringView name) const;

    // The visitor's address, as http::ClientAddress reads it.
    QString ClientAddress(const QStringList& trustedProxies) const;
    // "https" or "http", as http::VisitorScheme reads it: how the visitor reached a trusted proxy in front.
    QString Scheme(const QStringList& trustedProxies) const;

    // When the listener had the request, where a handler that waits for its turn can ask to be run again later with
    // it (http::AskAgainLater); empty elsewhere.
    std::optional<std::chrono::steady_clock::time_point> Arrived() const { return m_message.arrived; }

private:
    const http::Request& m_message;
    NamedValues m_query;
    NamedValues m_form;
};

} // namespace vellum::pages
