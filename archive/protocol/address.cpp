/*
 * Turns what users write for a server or a login into the URL and the Credentials that calls need.
 * Both URL functions pass the text through Locate, which settles host and port or raises, and then
 * through ToText; the local one checks the host in between. Nothing is kept from one call to the
 * next.
 */
#include "archive/protocol/address.h"

#include "archive/protocol/failure.h"
#include "platform/core/computer_name.h"

#include <QUrl>

namespace vellum::protocol {

namespace {

constexpr quint16 StandardPort = 8081;
constexpr QLatin1StringView InstanceSuffix("\\Quorix");
constexpr QLatin1StringView Loopback("127.0.0.1");

QUrl Locate(const QString& serverName)
{
    auto name = serverName.trimmed();
    if (name.endsWith(InstanceSuffix, Qt::CaseInsensitive))
        name.chop(InstanceSuffix.size());
    if (IsThisComputer(name))
        name = Loopback;

    const bool isUrl = name.contains("://");
    QUrl url(isUrl ? name : "http://" + name, QUrl::StrictMode);
    const bool isWeb = url.scheme() == "http" || url.scheme() == "https";
    if (!url.isValid() || !isWeb || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery()
        || url.hasFragment())
        throw Failure(ArchiveError::Unreachable, QString("'%1' is not the address of an archive.").arg(serverName));
    // Only a bare name gets the archive's port. A URL without one keeps the default of its scheme.
    if (!isUrl && url.port() < 0)
        url.setPort(DefaultPort());
    // An archive listens on loopback unless told otherwise, and the computer's name may resolve to something else.
    if (!isUrl && url.host().compare(ComputerName(), Qt::CaseInsensitive) == 0)
        url.setHost(Loopback);
    return url;
}

QString ToText(const QUrl& url)
{
    auto text = url.toString(QUrl::FullyEncoded);
    while (text.endsWith('/'))
        text.chop(1);
    return text;
}

} // namespace

quint16 DefaultPort()
{
    // toUShort gives 0 for text that is unset, not a number or above 65535, so 70000 falls back to
    // 8081 as well.
    const auto port = qEnvironmentVariable("VELLUM_ARCHIVE_PORT").toUShort();
    return port > 0 ? port : StandardPort;
}

QString ArchiveUrl(const QString& serverName)
{
    return ToText(Locate(serverName));
}

QString LocalArchiveUrl(const QString& serverName)
{
    const auto url = Locate(serverName);
    if (!IsThisComputer(url.host())) {
        throw Failure(ArchiveError::Unreachable,
                      QString("'%1' is another computer, which can be reached only over HTTP.").arg(serverName));
    }
    return ToText(url);
}

Credentials ParseConnectionString(const QString& text)
{
    if (text.count(',') < 3)
        throw Failure(ArchiveError::LoginRefused, "The connection string must read 'project,account,0,password'.");
    // The third field is ignored. The last section runs to the end and is not trimmed, so
    // "P,ann,0,a,b" gives the password "a,b".
    return {text.section(',', 0, 0).trimmed(), text.section(',', 1, 1).trimmed(), text.section(',', 3)};
}

} // namespace vellum::protocol
