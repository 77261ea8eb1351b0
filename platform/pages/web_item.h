// One page of a page application: its name, its handlers, and the writing of its template.
#pragma once

#include "platform/pages/encoding.h"
#include "platform/pages/response.h"

#include <functional>
#include <vector>

namespace vellum::pages {

class WebItem
{
public:
    using Handler = std::function<void()>;
    using UserEventHandler = std::function<void(const QString& eventName)>;
    using TagHandler = std::function<QString(const QString& tagName, const QString& tagContents)>;

    explicit WebItem(QString name);
    Q_DISABLE_COPY_MOVE(WebItem)

    const QString& Name() const { return m_name; }
    // "/?WCI=Item", made once: a page has a dozen of them.
    const QString& Address() const { return m_address; }

    // Whether the tags in a tag's replacement are replaced in turn.
    bool ReScanReplacements() const { return m_reScanReplacements; }
    void SetReScanReplacements(bool reScan) { m_reScanReplacements = reScan; }

    void OnRespond(Handler handler) { m_respond = std::move(handler); }
    void OnEvent(QString eventName, Handler handler);
    void OnUserEvent(UserEventHandler handler) { m_userEvent = std::move(handler); }
    void OnProcessTag(TagHandler handler) { m_processTag = std::move(handler); }

    // Runs the handler of the event, or for no event the one that responds. False when the item has none.
    bool Raise(const QString& eventName = {}) const;

    // Reads the file anew and replaces each <WC@NAME>contents</WC@NAME>. Without a tag handler it is written as it is.
    void WriteTemplate(Response& response, const QString& file) const;

private:
    QString m_name;
    QString m_address;
    bool m_reScanReplacements = false;
    Handler m_respond;
    std::vector<std::pair<QString, Handler>> m_events;
    UserEventHandler m_userEvent;
    TagHandler m_processTag;
};

// "/?WCI=Item&WCE=Event"
QString URLFor(const WebItem& item, const QString& eventName = {});

} // namespace vellum::pages
