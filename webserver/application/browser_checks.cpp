/*
 * Finds the browser, its version and its platform by searching the User-Agent text, and turns the
 * first failure into a page error. CheckBrowser is the way in: it answers from the thread's last
 * result if it can, and otherwise runs the checks in order, browser first, because the version is
 * looked for behind the browser's mark.
 */
#include "webserver/application/browser_checks.h"

#include "platform/core/error.h"
#include "platform/core/number_text.h"
#include "webserver/services/system_info.h"

#include <optional>

namespace vellum::webserver {
namespace {

constexpr QStringView BrowserMark = u"MSIE";
constexpr float OldestVersion = 4.01F;

} // namespace

bool IsInternetExplorer(const QString& userAgent)
{
    return userAgent.contains(BrowserMark, Qt::CaseInsensitive);
}

bool IsSupportedIEVersion(const QString& userAgent)
{
    const auto mark = userAgent.indexOf(BrowserMark, 0, Qt::CaseInsensitive);
    if (mark < 0)
        return false;
    const auto start = mark + BrowserMark.size();
    const auto end = userAgent.indexOf(u';', start);
    // Without a semicolon the text stays empty and is refused below as no number.
    auto text = end < 0 ? QString() : userAgent.sliced(start, end - start);

    // The agent writes a point, but the number is read by the user's locale, where 5.5 may have to
    // be "5,5".
    const auto version = ParseNumber(text.replace(u'.', GetDecimalSeparator(LocaleScope::User)));
    if (!version || std::abs(*version) > std::numeric_limits<float>::max())
        throw Error(ErrorCode::TypeMismatch);
    // Narrowed before comparing: 4.01F lies slightly above 4.01, so as a double that very version
    // would fail.
    return static_cast<float>(*version) >= OldestVersion;
}

QString GetPlatformToken(const QString& userAgent)
{
    // The last match counts. From "MSIE 6.0; Windows NT 5.1)" this leads to "Windows NT 5.1", cut
    // at the bracket. With no end mark the result is empty.
    const auto start = userAgent.lastIndexOf(u"WIN", -1, Qt::CaseInsensitive);
    if (start < 0 || !IsInternetExplorer(userAgent))
        return {};
    const auto rest = QStringView(userAgent).sliced(start);
    const auto* end = std::ranges::find_first_of(rest, QStringView(u"*;)"));
    return end == rest.end() ? QString() : QStringView(rest.begin(), end).trimmed().toString();
}

bool IsWindowsPlatform(const QString& userAgent)
{
    return !GetPlatformToken(userAgent).isEmpty();
}

namespace {

PageErrorCode CheckBrowserAfresh(const QString& userAgent)
{
    if (!IsInternetExplorer(userAgent))
        return PageErrorCode::WrongBrowser;
    if (!OrNothing([&] { return IsSupportedIEVersion(userAgent); }))
        return PageErrorCode::WrongBrowserVersion;
    return IsWindowsPlatform(userAgent) ? PageErrorCode::None : PageErrorCode::WrongPlatform;
}

} // namespace

PageErrorCode CheckBrowser(const QString& userAgent)
{
    // Every page asks, and the visitors of a server come with a few browsers; so each thread keeps its last answer.
    struct Answer
    {
        QString userAgent;
        QString separator;
        PageErrorCode code;
    };
    thread_local std::optional<Answer> last;
    const auto separator = GetDecimalSeparator(LocaleScope::User);
    // The separator belongs to the key, because the version is read with it.
    if (!last || last->userAgent != userAgent || last->separator != separator)
        last = Answer{userAgent, separator, CheckBrowserAfresh(userAgent)};
    return last->code;
}

} // namespace vellum::webserver
