/*
 * Runs User-Agent texts through the checks for browser, version and platform, with the same
 * results expected under English and German settings. German writes a decimal comma, so a version
 * such as 4.01 must not be read by the user's locale.
 */
#include "webserver/application/browser_checks.h"

#include "platform/core/user_locale.h"
#include "tests/support/common/testing.h"

using namespace vellum;
using namespace vellum::webserver;

TEST(BrowserChecks, JudgeTheUserAgentInAnyLocale)
{
    using enum PageErrorCode;
    // The version 4.01 passes where 4.0 does not, and "5.0b1" fails as it is no plain number. Of
    // several platform tokens the last counts, so "Windows NT 6.2; Win64" gives "Win64"; an
    // unclosed bracket gives none.
    const std::tuple<const char*, PageErrorCode, const char*> cases[] = {
        {"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)", None, "Windows NT 5.1"},
        {"Mozilla/4.0 (compatible; msie 4.01; windows 98 * x; y)", None, "windows 98"},
        {"(MSIE 10.0; Windows NT 6.2; Win64; x64)", None, "Win64"},
        {"(MSIE 4.0; Windows 95)", WrongBrowserVersion, "Windows 95"},
        {"(MSIE 5.0b1; Windows 95)", WrongBrowserVersion, "Windows 95"},
        {"(MSIE 6.0; Windows NT", WrongPlatform, ""},
        {"(Gecko; Windows NT 10.0)", WrongBrowser, ""},
    };
    for (const auto language : {QLocale::English, QLocale::German}) {
        const ScopedLocale locale(language);
        for (const auto& [agent, fault, platform] : cases) {
            EXPECT_EQ(CheckBrowser(agent), fault) << agent;
            EXPECT_EQ(GetPlatformToken(agent), platform) << agent;
        }
    }
    // The function wants the bare number, so a text with the name in front is a type mismatch and
    // not simply false.
    EXPECT_TRUE(test::Raises(ErrorCode::TypeMismatch, [] { IsSupportedIEVersion("MSIE 6.0"); }));
}
