#include "platform/pages/site.h"

#include "platform/core/error.h"
#include "platform/core/event_log.h"
#include "platform/http/client_address.h"

#include <optional>

namespace vellum::pages {
namespace {

std::optional<http::Response> RefusalOf(const http::Request& message)
{
    using enum http::Status;
    if (message.method != "GET" && message.method != "HEAD" && message.method != "POST") {
        auto refusal = http::PlainText(MethodNotAllowed, "Only GET, HEAD and POST are served.");
        refusal.headers.append(http::Header{"Allow", "GET, HEAD, POST"});
        return refusal;
    }
    if (message.body.size() > Site::MaxBodySize)
        return http::PlainText(ContentTooLarge, "The request is too large.");
    if (!message.body.isEmpty()
        && !http::FindHeader(message.headers, "Content-Type").toLower().startsWith("application/x-www-form-urlencoded"))
        return http::PlainText(UnsupportedMediaType, "Only forms can be posted.");
    if (!message.target.startsWith('/') || !IsWellEncoded(message.target) || !IsWellEncoded(message.body))
        return http::PlainText(BadRequest, "The request is not well formed.");
    return std::nullopt;
}

} // namespace

Site::Site(Application application, const SessionLimits& limits)
    : m_application(std::move(application))
    , m_sessions(limits)
{
}

http::Response Site::Handle(const http::Request& message)
{
    if (auto refusal = RefusalOf(message))
        return *refusal;
    if (message.Path() == "/")
        return ServePage(message);
    return ServeFile(message, m_application.folder, m_application.isPublicFile);
}

http::Response Site::ServePage(const http::Request& message)
{
    Response response;
    const auto token = Request::Cookie(message, QString::fromLatin1(SessionCookie));
    // The application may know better, when the request came through a proxy.
    const auto address = QString::fromLatin1(http::AddressKey(message.peer));
    // The query and the form are read only once the request's turn has come: until then it may be asked again and
    // again.
    const auto nextToken = m_sessions.Visit(
        token, address, [&](Visitor& visitor) { RunInstance(visitor, Request(message), response); }, message);
    if (!nextToken) {
        auto busy = http::PlainText(http::Status::ServiceUnavailable,
                                    "The server is still busy with your earlier requests. Please try again shortly.");
        busy.headers.append(http::Header{"Retry-After", "5"});
        return busy;
    }
    if (*nextToken != token)
        response.SetCookie(SessionCookie, *nextToken, nextToken->isEmpty() ? QDate(1980, 1, 1) : QDate());
    return response.ToMessage();
}

// A failure ends the request but not the session, whose token may just have changed and must still reach the visitor.
void Site::RunInstance(Visitor& visitor, const Request& request, Response& response) const
{
    try {
        if (!visitor.instance)
            visitor.instance = m_application.createInstance(visitor.session);
        visitor.instance->Serve(request, response);
    } catch (const Error& error) {
        ReportEvent({m_application.name, EventType::Error, "A request failed: " + error.Description()});
        response.Fail(http::Status::InternalServerError, u"The server could not finish this request.");
    }
}

} // namespace vellum::pages
