#include "platform/pages/script_encoder.h"

#include <QRegularExpression>

namespace vellum::pages {
namespace {

bool IsInlineScript(const QString& attributes)
{
    constexpr auto anyCase = QRegularExpression::CaseInsensitiveOption;
    static const QRegularExpression source(R"(\ssrc\s*=)", anyCase);
    static const QRegularExpression type(R"(\stype\s*=\s*["']?([^"'\s]+))", anyCase);
    static const QRegularExpression scriptType(R"(^(module|\w+/(java|ecma|j)script)?$)", anyCase);
    return !attributes.contains(source) && type.match(attributes).captured(1).contains(scriptType);
}

} // namespace

QString EncodeScriptBlocks(const QString& html)
{
    static const QRegularExpression block(R"(<script(\s(?:[^>"']|"[^"]*"|'[^']*')*)?>(.*?)</script\s*>)",
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    QString encoded;
    qsizetype done = 0;
    for (const auto& match : block.globalMatch(html)) {
        if (!IsInlineScript(match.captured(1)))
            continue;
        encoded += QStringView(html).sliced(done, match.capturedStart() - done);
        encoded += QStringLiteral(R"(<script%1 src="data:text/javascript;charset=utf-8;base64,%2"></script>)")
                       .arg(match.captured(1), QString::fromLatin1(match.captured(2).toUtf8().toBase64()));
        done = match.capturedEnd();
    }
    return encoded + html.sliced(done);
}

} // namespace vellum::pages
