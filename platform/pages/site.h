// Answers HTTP requests for a page application: its pages at "/", and its public files under their paths.
#pragma once

#include "platform/pages/session_store.h"
#include "platform/pages/static_files.h"

namespace vellum::pages {

struct Application
{
    QString name; // the source of its entries in the event log
    QString folder;
    std::function<std::unique_ptr<WebClass>(Session&)> createInstance;
    PublicFileTest isPublicFile;
};

class Site
{
public:
    static constexpr auto SessionCookie = "VellumSession";
    // No form of a page comes near it.
    static constexpr qsizetype MaxBodySize = 64 << 10;

    explicit Site(Application application, const SessionLimits& limits = {});

    // May be called on many threads at once.
    http::Response Handle(const http::Request& message);

private:
    http::Response ServePage(const http::Request& message);
    void RunInstance(Visitor& visitor, const Request& request, Response& response) const;

    Application m_application;
    SessionStore m_sessions;
};

} // namespace vellum::pages
