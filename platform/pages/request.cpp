#include "platform/pages/request.h"

#include "platform/core/utf8_text.h"
#include "platform/http/client_address.h"

namespace vellum::pages {
namespace {

struct Authority
{
    QByteArray host;
    QByteArray port;
};

Authority AuthorityOf(const http::Request& message)
{
    const auto host = http::FindHeader(message.headers, "Host");
    const auto colon = host.lastIndexOf(':');
    if (colon <= host.lastIndexOf(']'))
        return {host, "80"};
    return {host.first(colon), host.sliced(colon + 1)};
}

struct Variable
{
    QStringView name;
    QByteArray (*read)(const http::Request&);
};

using Message = const http::Request&;

constexpr Variable Variables[] = {
    {u"CONTENT_LENGTH", [](Message message) { return QByteArray::number(message.body.size()); }},
    {u"CONTENT_TYPE", [](Message message) { return http::FindHeader(message.headers, "Content-Type"); }},
    {u"QUERY_STRING", [](Message message) { return message.Query(); }},
    {u"REMOTE_ADDR", [](Message message) { return message.peer; }},
    {u"REMOTE_HOST", [](Message message) { return message.peer; }},
    {u"REQUEST_METHOD", [](Message message) { return message.method; }},
    {u"SCRIPT_NAME", [](Message message) { return message.Path(); }},
    {u"SERVER_NAME", [](Message message) { return AuthorityOf(message).host; }},
    {u"SERVER_PORT", [](Message message) { return AuthorityOf(message).port; }},
    {u"URL", [](Message message) { return message.Path(); }},
};

} // namespace

Request::Request(const http::Request& message)
    : m_message(message)
    , m_query(DecodeValues(message.Query()))
    , m_form(message.method == "POST" ? DecodeValues(message.body) : NamedValues())
{
}

QByteArray Request::Cookie(const http::Request& message, QStringView name)
{
    for (const auto& cookie : http::FindHeader(message.headers, "Cookie").split(';')) {
        const auto equals = cookie.indexOf('=');
        if (equals > 0 && name.compare(QLatin1String(cookie.data(), equals).trimmed(), Qt::CaseInsensitive) == 0)
            return cookie.sliced(equals + 1).trimmed();
    }
    return {};
}

QString Request::ServerVariable(QStringView name) const
{
    if (const QStringView prefix = u"HTTP_"; name.startsWith(prefix, Qt::CaseInsensitive)) {
        const auto header = name.sliced(prefix.size()).toLatin1().replace('_', '-');
        return Utf8Text(http::FindHeader(m_message.headers, header));
    }
    for (const auto& variable : Variables) {
        if (name.compare(variable.name, Qt::CaseInsensitive) == 0)
            return Utf8Text(variable.read(m_message));
    }
    return {};
}

QString Request::Value(QStringView name) const
{
    auto value = QueryString(name);
    if (value.isEmpty())
        value = Form(name);
    if (value.isEmpty())
        value = Utf8Text(QByteArray::fromPercentEncoding(Cookie(name)));
    return value.isEmpty() ? ServerVariable(name) : value;
}

QString Request::ClientAddress(const QStringList& trustedProxies) const
{
    return QString::fromLatin1(http::ClientAddress(m_message, trustedProxies));
}

QString Request::Scheme(const QStringList& trustedProxies) const
{
    return QString::fromLatin1(http::VisitorScheme(m_message, trustedProxies));
}

} // namespace vellum::pages
