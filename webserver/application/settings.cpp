#include "webserver/application/settings.h"

#include "platform/http/listener.h"

namespace vellum::webserver {
namespace {

struct TemplateSetting
{
    const char* key;
    QString TemplatePaths::*path;
    const char* defaultPath;
};

constexpr TemplateSetting TemplateSettings[] = {
    {"Home", &TemplatePaths::Home, R"(Templates\LMW_Home.html)"},
    {"Login", &TemplatePaths::Login, R"(Templates\LMW_Login.html)"},
    {"Admin", &TemplatePaths::Admin, R"(Templates\LMW_Admin.html)"},
    {"Utility", &TemplatePaths::Utility, R"(Templates\LMW_Utility.html)"},
    {"Links", &TemplatePaths::Links, R"(Templates\LMW_Links.html)"},
    {"Corvane", &TemplatePaths::Corvane, R"(Templates\LMW_Corvane.html)"},
    {"Help", &TemplatePaths::Help, R"(Help\ZQH_Help_default.htm)"},
    {"Error", &TemplatePaths::Error, R"(Templates\LMW_Error.html)"},
    {"Message", &TemplatePaths::Message, R"(Templates\LMW_Message.html)"},
    {"Styles", &TemplatePaths::Styles, R"(Components\LMW_styles.css)"},
    {"Toolbar", &TemplatePaths::Toolbar, R"(Components\LMW_ToolBar.htt)"},
    {"GroupLoginToolbar", &TemplatePaths::GroupLoginToolbar, R"(Components\LMW_ToolBar.htt)"},
    {"Control", &TemplatePaths::Control, R"(Components\LMW_Control.htt)"},
    {"Footer", &TemplatePaths::Footer, R"(Components\LMW_Footer.htt)"},
    {"GroupLoginError", &TemplatePaths::GroupLoginError, R"(Templates\LMW_Error.html)"},
};

constexpr qint32 MostArchiveTimeOut = 3600;

} // namespace

Settings ReadSettings(cInifile& file)
{
    Settings settings{ReadArchiveAddress(file)};
    for (const auto& setting : TemplateSettings)
        settings.templates.*setting.path = file.Read("Templates", setting.key, setting.defaultPath);

    settings.GroupLoginKey = cInifile::CLngDefault(file.Read("Settings", "GroupLoginKey", "0"));
    // What is enciphered under a negative key does not decipher.
    settings.LoginCookieKey = std::max(0, cInifile::CLngDefault(file.Read("Settings", "LoginCookieKey")));
    for (const auto& host : file.Read("Settings", "RedirectHosts").split(u',', Qt::SkipEmptyParts))
        settings.RedirectHosts << host.trimmed();
    for (const auto& proxy : file.Read("Settings", "TrustedProxies").split(u',', Qt::SkipEmptyParts))
        settings.TrustedProxies << proxy.trimmed();
    if (const auto seconds = cInifile::CLngDefault(file.Read("Settings", "ArchiveTimeOut")); seconds > 0)
        settings.ArchiveTimeOut = std::chrono::seconds(std::min(seconds, MostArchiveTimeOut));
    return settings;
}

ArchiveAddress ReadArchiveAddress(cInifile& file)
{
    return {file.Read("Server", "Server", "Unknown."), file.Read("Server", "Project", "Unknown.")};
}

unsigned ReadConnectionsPerAddress(cInifile& file)
{
    bool isNumber = false;
    const unsigned limit = file.Read("Settings", "ConnectionsPerAddress").trimmed().toUInt(&isNumber);
    return isNumber ? limit : http::DefaultConnectionsPerAddress;
}

} // namespace vellum::webserver
