/*
 * Keeps the handlers of one item, picks the one that answers an event, and writes the item's
 * template with its tags replaced.
 */
#include "platform/pages/web_item.h"

#include "platform/pages/files.h"
#include "platform/pages/template_tags.h"

namespace vellum::pages {

WebItem::WebItem(QString name)
    : m_name(std::move(name))
    , m_address(QStringLiteral("/?WCI=") + m_name)
{
}

void WebItem::OnEvent(QString eventName, Handler handler)
{
    m_events.emplace_back(std::move(eventName), std::move(handler));
}

bool WebItem::Raise(const QString& eventName) const
{
    if (eventName.isEmpty() && m_respond) {
        m_respond();
        return true;
    }
    // The first match in order of registration wins: with "Save" and then "SAVE" registered, the
    // second never runs. An empty name without m_respond also comes through here, and may end at
    // m_userEvent.
    for (const auto& [name, handler] : m_events) {
        if (name.compare(eventName, Qt::CaseInsensitive) == 0) {
            handler();
            return true;
        }
    }
    if (m_userEvent)
        m_userEvent(eventName);
    // False makes WebClass::Serve answer "not found".
    return m_userEvent != nullptr;
}

void WebItem::WriteTemplate(Response& response, const QString& file) const
{
    const OneLookAtChanges oneLook; // for the template and the components that its tags bring
    const auto text = ReadTextFile(file);
    response.Write(m_processTag ? ReplaceTags(text, m_processTag, m_reScanReplacements) : text);
}

QString URLFor(const WebItem& item, const QString& eventName)
{
    return eventName.isEmpty() ? item.Address() : item.Address() + QStringLiteral("&WCE=") + UrlEncode(eventName);
}

} // namespace vellum::pages
