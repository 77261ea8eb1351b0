// The page application, set up and served over loopback in front of a real archive.
#pragma once

#include "platform/core/event_log.h"
#include "platform/http/listener.h"
#include "platform/pages/site.h"
#include "tests/support/site/page_client.h"
#include "tests/support/site/test_folder.h"

namespace vellum::test {

// Gathers the event log's entries as "source|type|text".
class EventRecorder
{
public:
    QStringList Take();

private:
    void Record(const LogEvent& event);

    std::mutex m_mutex;
    QStringList m_events;
    EventLogRedirect m_redirect{[this](const LogEvent& event) { Record(event); }};
};

class TestSite
{
public:
    static constexpr qint32 CookieKey = 777;
    static constexpr qint32 GroupKey = 1000;

    TestSite();

    QString Url() const { return "http://" + m_listener.Address().ToText(); }
    PageClient Visitor() const { return PageClient(Url()); }
    PageClient LoggedIn(const QString& userName = "engineer") const;

    // On the caller's thread, and without the checks of an HTTP library on either side.
    http::Response Handle(const http::Request& request) { return m_site.Handle(request); }

    EventRecorder events;
    TestArchive archive;
    TestFolder folder;

private:
    pages::Site m_site;
    http::Listener m_listener;
};

} // namespace vellum::test
