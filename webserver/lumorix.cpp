/*
 * Ties page items to templates, events and tag handlers when a session's object is built, and then
 * steers each request to an item. WebClass_BeginRequest runs the login step first and sends a
 * visitor who is still logged out to an item open to everyone. The item's handler then writes its
 * template, whose tags come back through ProcessTagToken to the tag engine. Handlers, logins and
 * tags share m_state, and ShowError uses it to hand an error over to ErrorPage.
 */
#include "webserver/lumorix.h"

#include "platform/core/error.h"
#include "platform/pages/encoding.h"
#include "platform/pages/files.h"
#include "webserver/application/browser_checks.h"
#include "webserver/application/redirect_rule.h"
#include "webserver/content/extraction.h"
#include "webserver/content/public_files.h"
#include "webserver/services/trace.h"

namespace vellum::webserver {

using pages::WebItem;

pages::Application PageApplication(const AppFolder& app)
{
    // The folder is captured by copy, since this can run after PageApplication has returned and
    // its argument is gone.
    const auto createInstance = [app](pages::Session& session) { return std::make_unique<Lumorix>(app, session); };
    return {ComponentName, app.Path(), createInstance, IsPublicFile};
}

// m_items, m_logins and m_tags all refer to m_state, so it has to stay the first member declared.
// The handlers capture this object, so they must not outlive it.
Lumorix::Lumorix(const AppFolder& app, pages::Session& session)
    : m_state(app, session)
{
    WebClass_Initialize();
}

QString Lumorix::ProcessTagToken(const QString& token, const QString& parameters, const QString& fileName,
                                 const WebItem* webItem)
{
    return m_tags.ProcessTagToken({token, parameters, fileName, webItem});
}

QString Lumorix::ProcessAttributeTag(const QString& parameters) const
{
    return m_tags.ProcessAttributeTag(parameters);
}

QString Lumorix::pReadAttributeTag(const Variant&, const Variant&) const
{
    return {};
}

void Lumorix::WebClass_Initialize()
{
    const auto& files = m_state.settings.templates;

    // Captures item and file by reference after this method has returned. That holds only because
    // both are bound to members of m_state; a temporary file name passed here would dangle.
    const auto respondWith = [this](WebItem& item, const QString& file) {
        item.OnRespond([this, &item, &file] { RespondWithTemplate(item, file); });
    };
    respondWith(m_items.Help, files.Help);
    respondWith(m_items.Home, files.Home);
    respondWith(m_items.Links, files.Links);
    respondWith(m_items.Login, files.Login);
    respondWith(m_items.Message, files.Message);
    respondWith(m_items.Corvane, files.Corvane);
    respondWith(m_items.UserAdmin, files.Admin);
    m_items.Utility.OnRespond([this] { Utility_Respond(); });
    m_items.ErrorPage.OnRespond([this] { ErrorPage_Respond(); });

    m_items.Custom.OnUserEvent([this](const QString& eventName) { Custom_UserEvent(eventName); });
    m_items.Login.OnEvent("Submit", [this] { Login_Submit(); });
    m_items.Login.OnEvent("Logout", [this] { Login_Logout(); });
    m_items.UserAdmin.OnEvent("Submit", [this] { UserAdmin_Submit(); });

    // seenAs is the item that the tag engine is told about, which need not be the one being
    // written.
    const auto processTagsAs = [this](WebItem& item, const WebItem& seenAs, const QString& file) {
        item.SetReScanReplacements(&item != &m_items.Toolbar);
        item.OnProcessTag([this, &seenAs, &file](const QString& name, const QString& contents) {
            return ProcessTagToken(name, contents, file, &seenAs);
        });
    };
    processTagsAs(m_items.Custom, m_items.Custom, files.Links);
    processTagsAs(m_items.ErrorPage, m_items.ErrorPage, files.Error);
    processTagsAs(m_items.Home, m_items.Home, files.Home);
    processTagsAs(m_items.Links, m_items.Links, files.Links);
    processTagsAs(m_items.Login, m_items.Login, files.Login);
    // Message writes its own template, but its tags are worked out as if they stood in
    // UserAdmin's.
    processTagsAs(m_items.Message, m_items.UserAdmin, files.Admin);
    processTagsAs(m_items.Corvane, m_items.Corvane, files.Corvane);
    processTagsAs(m_items.Toolbar, m_items.Toolbar, files.Toolbar);
    processTagsAs(m_items.UserAdmin, m_items.UserAdmin, files.Admin);
    processTagsAs(m_items.Utility, m_items.Utility, files.Utility);
}

// The order matters: the failure flag is cleared before a login can set it, the visitor's address
// is known before credentials are tried, and items are closed only after the login has had its
// chance.
void Lumorix::WebClass_BeginRequest()
{
    m_state.portalCalls->BeginRequest();
    const auto& request = CurrentRequest();
    m_state.GroupLoginRequest = IsGroupLogin(request);
    m_state.GroupLoginFailed = false;
    // A group login request goes on even when somebody is logged in, since it brings credentials
    // of its own.
    if (m_state.user.IsLoggedIn() && !m_state.GroupLoginRequest)
        return;
    m_state.VisitorAddress = request.ClientAddress(m_state.settings.TrustedProxies);
    m_state.user.SetVisitorAddress(m_state.VisitorAddress);

    SelectLanguage();
    const auto credentials = m_state.GroupLoginRequest
                               ? ReadGroupLoginCredentials(request, m_state.settings.GroupLoginKey)
                               : ReadLoginCookie(request, m_state.settings.LoginCookieKey);
    // Without a user name no login is tried and nothing counts as failed. A refused cookie leaves
    // the flag false too; only refused group credentials set it.
    if (!credentials.userName.isEmpty() && !m_logins.LogInAutomatically(credentials, request, CurrentResponse()))
        m_state.GroupLoginFailed = m_state.GroupLoginRequest;

    if (!m_state.user.IsLoggedIn())
        TurnAwayFromProtectedItems();
}

void Lumorix::WebClass_Start()
{
    SetNextItem(m_items.Home);
}

const WebItem* Lumorix::FindItem(const QString& name) const
{
    for (const auto* item : m_items.All()) {
        if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

// The first request that gets here fixes the language for the session; later Accept-Language
// headers are ignored, and the texts are not loaded again.
void Lumorix::SelectLanguage()
{
    if (!m_state.Language.isEmpty())
        return;
    m_state.Language = ChooseLanguage(m_state.app, CurrentRequest().ServerVariable(u"HTTP_ACCEPT_LANGUAGE"));
    m_state.texts.Load(m_state.app, m_state.Language);
}

// A list of what is open, not of what is closed: a new item stays shut to visitors until it is
// named here. A missing or unknown WCI gives nullptr, which matches nothing and so leads to Home.
void Lumorix::TurnAwayFromProtectedItems()
{
    const auto* wanted = FindItem(CurrentRequest().QueryString(u"WCI"));
    if (wanted == &m_items.Login || wanted == &m_items.Home || wanted == &m_items.Help)
        return;
    // After a failed group login Utility shows nothing but the failure.
    SetNextItem(wanted == &m_items.Utility && m_state.GroupLoginFailed ? m_items.Utility : m_items.Home);
}

// False when the error page is shown instead.
bool Lumorix::RespondWithTemplate(const WebItem& item, const QString& templateFile)
{
    if (const auto fault = CheckBrowser(CurrentRequest().ServerVariable(u"HTTP_USER_AGENT"));
        fault != PageErrorCode::None) {
        ShowError(fault);
        return false;
    }

    const auto path = m_state.app.PathOf(m_state.InLanguage(templateFile));
    // Attempt returns the failure, if there was one, so write is true when the template went out.
    const auto write = [&] { return !Attempt([&] { item.WriteTemplate(CurrentResponse(), path); }); };
    if (write())
        return true;
    // Only a missing template is extracted. One that is there but could not be written is just
    // tried once more before the error page takes over.
    if (pages::FindFile(path).isEmpty()) {
        // An extraction that stops half way may still have brought this template.
        Attempt([&] { ExtractResourceFiles(m_state.app, m_state.Language, true); });
    }
    if (write())
        return true;
    ShowError(PageErrorCode::TemplateMissing);
    return false;
}

// ErrorPage responds later and takes its status from m_state.error, so the error has to be stored
// there and not passed on.
void Lumorix::ShowError(PageErrorCode code)
{
    m_state.error = DescribeError(code);
    SetNextItem(m_items.ErrorPage);
}

void Lumorix::Utility_Respond()
{
    const auto& files = m_state.settings.templates;
    // Reads and clears the flag in one step, so that the failure is shown by one response only.
    if (!std::exchange(m_state.GroupLoginFailed, false)) {
        RespondWithTemplate(m_items.Utility, files.Utility);
        return;
    }
    // By default this is the error page's template, which must not show some earlier error as the cause. It says why
    // the login failed once, as the error's text, which is markup.
    m_state.error = DescribeError(PageErrorCode::GroupLoginFailed);
    m_state.error.ErrorMessage = pages::HtmlEncode(std::exchange(m_state.PendingMessage, {}));
    // If the template cannot be shown, RespondWithTemplate has already put another error in
    // m_state.error, and ErrorPage sets the status for that one.
    if (RespondWithTemplate(m_items.Utility, files.GroupLoginError))
        CurrentResponse().SetStatus(m_state.error.status);
}

// Checks no browser, so that any browser can be told what is wrong with it.
void Lumorix::ErrorPage_Respond()
{
    const auto path = m_state.app.PathOf(m_state.InLanguage(m_state.settings.templates.Error));
    if (pages::FindFile(path).isEmpty()) {
        // The language is chosen anew, but path stays as it was: the page is extracted to the very
        // place from which it is written below.
        m_state.Language = ChooseLanguage(m_state.app, m_state.Language);
        ExtractErrorPage(m_state.app, m_state.Language, path);
    }
    CurrentResponse().SetStatus(m_state.error.status);
    m_items.ErrorPage.WriteTemplate(CurrentResponse(), path);
}

// The event's name is itself the redirect target, and it comes from the request. It is followed
// only when MayRedirectTo accepts it; otherwise the visitor gets the NotFound error.
void Lumorix::Custom_UserEvent(const QString& eventName)
{
    const auto& request = CurrentRequest();
    // The server's own name is added to the configured hosts, so redirects within the site need no
    // setting. The scheme is read with the trusted proxies in mind, as HTTPS may end at a proxy.
    const auto hosts = m_state.settings.RedirectHosts + QStringList{request.ServerVariable(u"SERVER_NAME")};
    if (MayRedirectTo(eventName, hosts, request.Scheme(m_state.settings.TrustedProxies) == u"https"))
        CurrentResponse().Redirect(eventName);
    else
        ShowError(PageErrorCode::NotFound);
}

// Redirects after success and failure alike, so that reloading the page that follows does not send
// the form again.
void Lumorix::Login_Submit()
{
    const bool loggedIn = m_logins.LogInWithForm(CurrentRequest(), CurrentResponse());
    CurrentResponse().Redirect(URLFor(loggedIn ? m_items.Home : m_items.Login));
}

void Lumorix::Login_Logout()
{
    SetNextItem(m_logins.LogOut(CurrentResponse()) ? m_items.Message : m_items.Login);
}

void Lumorix::UserAdmin_Submit()
{
    if (m_logins.ChangePassword(CurrentRequest()))
        SetNextItem(m_items.Message);
    else
        CurrentResponse().Redirect(URLFor(m_items.UserAdmin));
}

} // namespace vellum::webserver
