#include "webserver/login/automatic_login.h"

#include "platform/core/clock.h"
#include "webserver/login/cipher.h"

namespace vellum::webserver {
namespace {

void SetLoginCookie(pages::Response& response, const QString& userName, const QString& cipherText, QDate expires)
{
    response.SetCookie("login", pages::EncodeValues({{"username", userName}, {"password", cipherText}}), expires);
}

} // namespace

void WriteLoginCookie(pages::Response& response, const Credentials& credentials, qint32 cookieKey)
{
    if (cookieKey != 0 && !credentials.userName.isEmpty() && !credentials.password.isEmpty())
        SetLoginCookie(response, credentials.userName, EncryptString(credentials.password, cookieKey), {2038, 1, 1});
}

Credentials ReadLoginCookie(const pages::Request& request, qint32 cookieKey)
{
    if (cookieKey == 0)
        return {};
    const auto keys = request.CookieKeys(u"login");
    return {pages::FindValue(keys, u"username"), DecryptString(pages::FindValue(keys, u"password"), cookieKey)};
}

void ClearLoginCookie(pages::Response& response)
{
    SetLoginCookie(response, {}, {}, {1980, 1, 1});
}

bool IsGroupLogin(const pages::Request& request)
{
    return request.Value(u"GroupLogin").compare(u"true", Qt::CaseInsensitive) == 0;
}

Credentials ReadGroupLoginCredentials(const pages::Request& request, qint32 groupLoginKey)
{
    const auto today = ToLocal(Now()).date;
    const auto key = qint64{groupLoginKey} + today.year() * 10000 + today.month() * 100 + today.day();
    const bool usable = key >= 0 && key <= std::numeric_limits<qint32>::max();
    return {request.Value(u"username"),
            usable ? DecryptString(request.Value(u"password"), static_cast<qint32>(key)) : QString()};
}

} // namespace vellum::webserver
