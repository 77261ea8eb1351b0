#include "webserver/application/redirect_rule.h"

#include <QRegularExpression>

namespace vellum::webserver {

bool MayRedirectTo(const QString& url, const QStringList& hosts, bool secure)
{
    // Browsers drop control characters, read a backslash as a slash and take what precedes "@" for a user's name, so
    // any of them could make one host pass for another.
    static const QRegularExpression misleading(R"([\\\p{Cc}])");
    static const QRegularExpression address(R"(^http(s?)://(\[[0-9a-f:.]+\]|[^/:?#@]+)(:\d*)?([/?#]|$))",
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = address.match(url);
    return match.hasMatch() && (secure || match.capturedLength(1) == 0) && !url.contains(misleading)
        && hosts.contains(match.captured(2), Qt::CaseInsensitive);
}

} // namespace vellum::webserver
