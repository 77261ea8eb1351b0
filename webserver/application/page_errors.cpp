/*
 * Gives each page error its HTTP status, title and explanation, and builds the advice shown for it
 * from the site's own documents. DescribeError works from fixed texts alone, while GetErrorAction
 * reads files in the site's folder, so administrators can change the advice without a new build.
 */
#include "webserver/application/page_errors.h"

#include "webserver/tags/tag_contents.h"

namespace vellum::webserver {

PageError DescribeError(PageErrorCode code)
{
    switch (code) {
    // No error leaves the switch and gets the empty description at the end. There is no default
    // branch, so a compiler can warn when a new code is not handled here.
    case PageErrorCode::None:
        break;
    case PageErrorCode::GroupLoginFailed:
        // Why it failed is the pending message of the login.
        return {code, http::Status::Forbidden, "The group login failed", {}};
    case PageErrorCode::NotFound:
        return {code, http::Status::NotFound, "The page cannot be found",
                "The page you are looking for might have been removed, had its name changed, or is temporarily "
                "unavailable."};
    case PageErrorCode::WrongBrowser:
        return {code, http::Status::Forbidden, "Wrong Browser Type",
                "The Internet Browser you are using is not compatible with this version of Vellum Web Client. You "
                "should install the latest version of Microsoft's Internet Explorer."};
    case PageErrorCode::WrongBrowserVersion:
        return {code, http::Status::Forbidden, "Incorrect version of Internet Explorer",
                "The version of Microsoft's Internet Explorer that you are using is not compatible with this version "
                "of Vellum Web Client.  You should upgrade to the latest version."};
    case PageErrorCode::WrongPlatform:
        return {code, http::Status::Forbidden, "Incorrect Operating System",
                "The operating system that you are using is not supported by Vellum Web Client. You should upgrade to "
                "one of the latest Microsoft Platforms."};
    case PageErrorCode::TemplateMissing:
        return {code, http::Status::InternalServerError, "Page not found",
                "Some components of the page you requested could not be found on the server. Vellum Web Client may "
                "not have been setup correctly on the server, or someone may have deleted the file."};
    }
    return {};
}

QString GetErrorAction(const AppFolder& app, PageErrorCode code)
{
    // The number of the code picks the stylesheet, so code 450 uses Documents\450.xsl on the
    // shared Errors.XML. A new code therefore needs a stylesheet of that name.
    return TransformXml(app, QString(R"(xml=Documents\Errors.XML xsl=Documents\%1.xsl)").arg(static_cast<int>(code)));
}

} // namespace vellum::webserver
