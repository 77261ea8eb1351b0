// The two ways of logging in without the form: the login cookie, and a group-login request.
#pragma once

#include "platform/pages/request.h"
#include "platform/pages/response.h"
#include "webserver/services/administrator.h"

namespace vellum::webserver {

// While the installation has no cookie key (0), no login cookie is written or read.
void WriteLoginCookie(pages::Response& response, const Credentials& credentials, qint32 cookieKey);
Credentials ReadLoginCookie(const pages::Request& request, qint32 cookieKey);
void ClearLoginCookie(pages::Response& response);

bool IsGroupLogin(const pages::Request& request);

// The password is enciphered under today's date, read as the number yyyyMMdd, plus the setting. When that sum is no
// usable key the password comes out empty, and the login fails like any other.
Credentials ReadGroupLoginCredentials(const pages::Request& request, qint32 groupLoginKey);

} // namespace vellum::webserver
