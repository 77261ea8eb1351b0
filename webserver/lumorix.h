// The page application: eleven items, and the road that each request takes to one of them.
#pragma once

#include "platform/pages/site.h"
#include "webserver/login/logins.h"
#include "webserver/tags/tag_engine.h"

namespace vellum::webserver {

// What a pages::Site needs in order to host the application of that folder.
pages::Application PageApplication(const AppFolder& app);

class Lumorix final : public pages::WebClass
{
public:
    Lumorix(const AppFolder& app, pages::Session& session);

    // The replacement of a template's tag. A tag that is unknown or fails gives its own contents.
    QString ProcessTagToken(const QString& token, const QString& parameters, const QString& fileName = {},
                            const pages::WebItem* webItem = nullptr);
    // The value of the attribute that "AID=12 IID=3" names.
    QString ProcessAttributeTag(const QString& parameters) const;
    // Always empty.
    QString pReadAttributeTag(const Variant& itemId, const Variant& attributeId) const;

private:
    void WebClass_Initialize();
    void WebClass_BeginRequest() override;
    void WebClass_Start() override;
    const pages::WebItem* FindItem(const QString& name) const override;

    void SelectLanguage();
    void TurnAwayFromProtectedItems();

    bool RespondWithTemplate(const pages::WebItem& item, const QString& templateFile);
    void ShowError(PageErrorCode code);

    void Utility_Respond();
    void ErrorPage_Respond();
    void Custom_UserEvent(const QString& eventName);
    void Login_Submit();
    void Login_Logout();
    void UserAdmin_Submit();

    PageState m_state;
    WebItems& m_items = m_state.items;
    Logins m_logins{m_state};
    TagEngine m_tags{m_state, *this};
};

} // namespace vellum::webserver
