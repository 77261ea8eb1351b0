/*
 * Carries one request through the begin hook, the item set there or else the one asked for, and
 * then any items that handlers set next.
 */
#include "platform/pages/web_class.h"

#include "platform/core/error.h"

#include <QScopedValueRollback>

namespace vellum::pages {

void WebClass::Serve(const Request& request, Response& response)
{
    // Rolled back even when a handler throws, so that between requests CurrentRequest and
    // CurrentResponse find null and raise.
    const QScopedValueRollback currentRequest(m_request, &request);
    const QScopedValueRollback currentResponse(m_response, &response);
    m_nextItem = nullptr;

    WebClass_BeginRequest();
    bool handled = m_nextItem || RunRequestedItem();
    // Emptied before the item responds, since its handler may set the next one, which clearing
    // afterwards would lose.
    while (handled && m_nextItem)
        handled = std::exchange(m_nextItem, nullptr)->Raise();
    if (!handled)
        response.Fail(http::Status::NotFound, u"There is no such page.");
}

bool WebClass::RunRequestedItem()
{
    const auto name = m_request->QueryString(u"WCI");
    if (name.isEmpty()) {
        WebClass_Start();
        return true;
    }
    const auto* item = FindItem(name);
    return item && item->Raise(m_request->QueryString(u"WCE"));
}

const Request& WebClass::CurrentRequest() const
{
    if (!m_request)
        throw Error(ErrorCode::ObjectNotSet);
    return *m_request;
}

Response& WebClass::CurrentResponse() const
{
    if (!m_response)
        throw Error(ErrorCode::ObjectNotSet);
    return *m_response;
}

} // namespace vellum::pages
