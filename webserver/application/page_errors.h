// The failures that the error page shows.
#pragma once

#include "platform/http/message.h"
#include "webserver/content/app_folder.h"

namespace vellum::webserver {

enum class PageErrorCode {
    None = 0,
    GroupLoginFailed = 403,
    NotFound = 404,
    WrongBrowser = 450,
    WrongBrowserVersion = 451,
    WrongPlatform = 452,
    TemplateMissing = 551,
};

struct PageError
{
    PageErrorCode ErrorCode = PageErrorCode::None;
    http::Status status = http::Status::Ok;
    QString ErrorTitle;
    QString ErrorMessage;
};

PageError DescribeError(PageErrorCode code);

// What the visitor can do about it, as HTML: "Errors.XML" through the code's style sheet. Empty when either is missing.
QString GetErrorAction(const AppFolder& app, PageErrorCode code);

} // namespace vellum::webserver
