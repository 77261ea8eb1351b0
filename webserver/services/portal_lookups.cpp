/*
 * Asks the archive for facts through the calls object it is given and hands them back as plain
 * values. Where a project is found is kept in one map for the whole process, guarded by its mutex:
 * ResolveRegisteredServer fills it, and ForgetRegisteredServer drops an entry so that the next
 * caller asks anew. g_pParseRegisteredServer goes past that map and asks each time. The lookups of
 * groups and attributes use the administrator's account, read from the application folder at each
 * call, and not the account of the user concerned.
 */
#include "webserver/services/portal_lookups.h"

#include "archive/portal/portal.h"
#include "platform/core/error.h"
#include "webserver/services/administrator.h"
#include "webserver/services/trace.h"

#include <map>
#include <mutex>

namespace vellum::webserver {
namespace {

using ServerKey = std::pair<QString, QString>; // the server's name and the project, as configured

// The mutex must be held for each access to the map. Callers get copies of its entries, so nothing
// refers into the map once the lock is gone.
struct ResolvedServers
{
    std::mutex mutex;
    std::map<ServerKey, QRXServerData::ResolvedServer> known;
};

// The static is built by the first caller, and the language makes other threads wait until that is
// done.
ResolvedServers& Resolved()
{
    static ResolvedServers servers;
    return servers;
}

// One row asks for one attribute: ID 42 gives the alias "AttributeID=42", an empty parameter name
// and value, and the array index 0.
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

// Takes the field at index 1 in row 0 of the first recordset. No recordset, a null one or one
// without rows is OutOfRange, while a row that holds null is InvalidUseOfNull, so the log can tell
// the two apart.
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

void g_pParseRegisteredServer(const QString& serverName, const QString& project, QString& server, QString& database,
                              const PortalCallsPtr& calls)
{
    WriteEventLog("Requesting connection to '" + serverName + "'", EventType::Information);
    try {
        // The answer goes into a local first, so an error raised here leaves both output texts
        // untouched. Exceptions other than Error are not caught and reach the caller.
        const auto resolved = QRXServerData(serverName, calls).ResolveServer(project);
        server = resolved.server;
        database = resolved.database;
        // One call of arg() with all the texts replaces the places in a single pass, so a "%2"
        // inside a name is not taken for a place.
        WriteEventLog(QString("RegisteredServer='%1', sServer='%2', sDatabase='%3'.").arg(project, server, database),
                      EventType::Information);
    } catch (const Error& error) {
        WriteEventLog("mLumora.g_pParseRegisteredServer: Error Test=" + error.Description(), EventType::Error);
    }
}

QRXServerData::ResolvedServer ResolveRegisteredServer(const QString& serverName, const QString& project,
                                                      const PortalCallsPtr& calls)
{
    auto& resolved = Resolved();
    const ServerKey key{serverName, project};
    // The lock belongs to the if statement and is released at its end, before the archive is
    // asked.
    if (const std::lock_guard lock(resolved.mutex); resolved.known.contains(key))
        return resolved.known.at(key);
    // Not under the lock, which would make every new visitor wait for an archive that does not answer.
    WriteEventLog("Requesting connection to '" + serverName + "'", EventType::Information);
    // A raise here leaves the map as it was, so a failure is not remembered and the next call
    // tries again.
    const auto found = QRXServerData(serverName, calls).ResolveServer(project);
    WriteEventLog(
        QString("RegisteredServer='%1', sServer='%2', sDatabase='%3'.").arg(project, found.server, found.database),
        EventType::Information);
    const std::lock_guard lock(resolved.mutex);
    // Two threads that miss the same key at once both ask the archive, and the one that finishes
    // last overwrites the other's entry.
    resolved.known.insert_or_assign(key, found);
    return found;
}

void ForgetRegisteredServer(const QString& serverName, const QString& project)
{
    auto& resolved = Resolved();
    const std::lock_guard lock(resolved.mutex);
    // Erasing a key that is not there does nothing, so several failed logins may forget the same
    // server.
    resolved.known.erase({serverName, project});
}

QString GetUserGroup(const AppFolder& app, const QString& userName, const QString& server, const QString& database,
                     const PortalCallsPtr& calls)
{
    const auto administrator = ReadPortalAdministrator(app);
    QRXData portal(calls);
    // A refused login falls back to the plain group, but an Error from the calls below or from
    // reading the administrator is not caught here.
    if (portal.Login(server, database, 0, administrator.userName, administrator.password) != LoginStatus::LoggedIn)
        return EveryoneGroup;

    const auto groups = portal.Users().Item(userName, 0).Groups();
    const auto other = std::ranges::find_if(
        groups, [](const QString& group) { return group.compare(EveryoneGroup, Qt::CaseInsensitive) != 0; });
    // "everyone, Editors" gives "Editors", since case is ignored in the comparison. With nothing
    // but "Everyone" in the list the constant is returned, in its own spelling.
    return groups.size() > 1 && other != groups.end() ? *other : EveryoneGroup;
}

QString ReadAttributeTag(const AppFolder& app, const QString& serverName, const QString& project, qint32 attributeId,
                         const PortalCallsPtr& calls)
{
    // Reading the administrator stands inside the try as well, so an Error from there also ends as
    // "ERROR" in the page.
    try {
        const auto administrator = ReadPortalAdministrator(app);
        // The order is project, user name, 0 and password, parted by commas.
        const auto credentials = QString("%1,%2,0,%3").arg(project, administrator.userName, administrator.password);
        return FirstValueOf(QRXServerData(serverName, calls).RequestData(credentials, true, RequestFor(attributeId)));
    } catch (const Error& error) {
        WriteEventLog("ReadAttributeTag: err='" + error.Description(), EventType::Error);
        return "ERROR";
    }
}

} // namespace vellum::webserver
