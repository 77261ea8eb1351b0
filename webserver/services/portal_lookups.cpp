#include "webserver/services/portal_lookups.h"

#include "archive/portal/portal.h"
#include "platform/core/error.h"
#include "webserver/services/administrator.h"
#include "webserver/services/trace.h"

namespace vellum::webserver {
namespace {

Recordset RequestFor(qint32 attributeId)
{
    Recordset request;
    request.AppendField("AttribID", FieldType::Integer);
    request.AppendField("Alias", FieldType::Text, 256);
    request.AppendField("ParamName", FieldType::Text, 50);
    request.AppendField("ParamValue", FieldType::Text, 255);
    request.AppendField("ArrayIndex", FieldType::Integer);
    request.AddRow({attributeId, QString("AttributeID=%1").arg(attributeId), "", "", 0});
    return request;
}

QString FirstValueOf(const std::vector<RecordsetPtr>& results)
{
    if (results.empty() || !results.front() || results.front()->RecordCount() == 0)
        throw Error(ErrorCode::OutOfRange, "The archive returned no value.");
    const auto& values = results.front()->FieldAt(1);
    if (values.IsNull(0))
        throw Error(ErrorCode::InvalidUseOfNull);
    return values.TextAt(0);
}

} // namespace

void g_pParseRegisteredServer(const QString& serverName, const QString& project, QString& server, QString& database)
{
    WriteEventLog("Requesting connection to '" + serverName + "'", EventType::Information);
    try {
        const auto resolved = QRXServerData(serverName).ResolveServer(project);
        server = resolved.server;
        database = resolved.database;
        WriteEventLog(QString("RegisteredServer='%1', sServer='%2', sDatabase='%3'.").arg(project, server, database),
                      EventType::Information);
    } catch (const Error& error) {
        WriteEventLog("mLumora.g_pParseRegisteredServer: Error Test=" + error.Description(), EventType::Error);
    }
}

QString GetUserGroup(const AppFolder& app, const QString& userName, const QString& server, const QString& database)
{
    const auto administrator = ReadPortalAdministrator(app);
    QRXData portal;
    if (portal.Login(server, database, 0, administrator.userName, administrator.password) != LoginStatus::LoggedIn)
        return EveryoneGroup;

    const auto groups = portal.Users().Item(userName, 0).Groups();
    const auto other = std::ranges::find_if(
        groups, [](const QString& group) { return group.compare(EveryoneGroup, Qt::CaseInsensitive) != 0; });
    return groups.size() > 1 && other != groups.end() ? *other : EveryoneGroup;
}

QString ReadAttributeTag(const AppFolder& app, const QString& serverName, const QString& project, qint32 attributeId)
{
    try {
        const auto administrator = ReadPortalAdministrator(app);
        const auto credentials = QString("%1,%2,0,%3").arg(project, administrator.userName, administrator.password);
        return FirstValueOf(QRXServerData(serverName).RequestData(credentials, true, RequestFor(attributeId)));
    } catch (const Error& error) {
        WriteEventLog("ReadAttributeTag: err='" + error.Description(), EventType::Error);
        return "ERROR";
    }
}

} // namespace vellum::webserver
