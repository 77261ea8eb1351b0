// Facts that the pages need from the archive: where a project is, a user's group, an attribute's value.
#pragma once

#include "webserver/content/app_folder.h"

namespace vellum::webserver {

inline constexpr auto EveryoneGroup = "Everyone";

// A failure goes to the event log and leaves `server` and `database` as they were.
void g_pParseRegisteredServer(const QString& serverName, const QString& project, QString& server, QString& database);

// The first of the user's groups besides "Everyone". Gives "Everyone" too when the administrator's login is refused;
// raises for any other failure.
QString GetUserGroup(const AppFolder& app, const QString& userName, const QString& server, const QString& database);

// The current value as text. A failure goes to the event log and gives "ERROR".
QString ReadAttributeTag(const AppFolder& app, const QString& serverName, const QString& project, qint32 attributeId);

} // namespace vellum::webserver
