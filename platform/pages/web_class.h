// The base of a page application. One instance serves one session, and that session's requests one after another.
#pragma once

#include "platform/pages/request.h"
#include "platform/pages/web_item.h"

namespace vellum::pages {

class WebClass
{
public:
    virtual ~WebClass() = default;
    Q_DISABLE_COPY_MOVE(WebClass)

    // Runs the item that "WCI" names with the event that "WCE" names, and then each next item.
    void Serve(const Request& request, Response& response);

    // These raise between requests.
    const Request& CurrentRequest() const;
    Response& CurrentResponse() const;

protected:
    WebClass() = default;

    // A next item that is set here takes the place of the item and the event that were asked for.
    virtual void WebClass_BeginRequest() = 0;
    // For a request that names no item.
    virtual void WebClass_Start() = 0;
    // Null when there is none of that name.
    virtual const WebItem* FindItem(const QString& name) const = 0;

    // The item responds once the running handler has returned.
    void SetNextItem(const WebItem& item) { m_nextItem = &item; }

private:
    bool RunRequestedItem();

    const Request* m_request = nullptr;
    Response* m_response = nullptr;
    const WebItem* m_nextItem = nullptr;
};

} // namespace vellum::pages
