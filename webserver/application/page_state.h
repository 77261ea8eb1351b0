// What one instance of the page application knows between the requests of its session.
#pragma once

#include "archive/portal/portal.h"
#include "platform/pages/web_item.h"
#include "webserver/application/page_errors.h"
#include "webserver/application/settings.h"
#include "webserver/login/user_session.h"
#include "webserver/services/log.h"

namespace vellum::webserver {

struct WebItems
{
    pages::WebItem Custom{"Custom"};
    pages::WebItem ErrorPage{"ErrorPage"};
    pages::WebItem Help{"Help"};
    pages::WebItem Home{"Home"};
    pages::WebItem Links{"Links"};
    pages::WebItem Login{"Login"};
    pages::WebItem Message{"Message"};
    pages::WebItem Corvane{"Corvane"};
    pages::WebItem Toolbar{"Toolbar"};
    pages::WebItem UserAdmin{"UserAdmin"};
    pages::WebItem Utility{"Utility"};

    auto All() const
    {
        return std::array{&Custom,  &ErrorPage, &Help,    &Home,      &Links,  &Login,
                          &Message, &Corvane,   &Toolbar, &UserAdmin, &Utility};
    }
};

struct PageState
{
    // Reads the settings.
    PageState(AppFolder folder, pages::Session& session)
        : app(std::move(folder))
        , IniFile(app.SettingsFile())
        , settings(ReadSettings(IniFile))
        , user(session, texts)
    {
        SetServerLogSize(app, settings.LogFileSize);
    }

    // "EN\Templates\LMW_Home.html"
    QString InLanguage(const QString& file) const { return Language + u'\\' + file; }
    void SetPendingMessage(Text text) { PendingMessage = texts[text]; }

    const AppFolder app;
    cInifile IniFile;
    const Settings settings;
    WebItems items;

    QString Language; // empty until it is chosen
    ResourceTexts texts;
    UserSession user;

    PageError error;
    QString PendingMessage; // for the next page that shows one

    // Every call to the archive goes through it, and it begins afresh with each request. A busy archive is asked again
    // for no longer than a stuck one is waited for, since the request holds one of the page server's threads.
    const PortalCallsPtr portalCalls = std::make_shared<PortalCalls>(settings.ArchiveTimeOut, settings.ArchiveTimeOut);

    // These hold for one request.
    QString VisitorAddress; // only while one logs in
    bool GroupLoginRequest = false;
    bool GroupLoginFailed = false;
};

} // namespace vellum::webserver
