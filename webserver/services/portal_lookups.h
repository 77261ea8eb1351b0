// Facts that the pages need from the archive: where a project is, a user's group, an attribute's value.
#pragma once

#include "archive/portal/portal.h"
#include "webserver/content/app_folder.h"

namespace vellum::webserver {

inline constexpr auto EveryoneGroup = "Everyone";

// Each asks the archive through `calls`, which by default are those of no request, with the controls' time-out.

// A failure goes to the event log and leaves `server` and `database` as they were.
void g_pParseRegisteredServer(const QString& serverName, const QString& project, QString& server, QString& database,
                              const PortalCallsPtr& calls = std::make_shared<PortalCalls>());

// The same, but the archive is asked only the first time for the whole application, and again after
// ForgetRegisteredServer. For any thread. Raises when the archive cannot say.
QRXServerData::ResolvedServer ResolveRegisteredServer(const QString& serverName, const QString& project,
                                                      const PortalCallsPtr& calls);
// For when a login could not reach what was resolved: the next one asks again.
void ForgetRegisteredServer(const QString& serverName, const QString& project);

// The first of the user's groups besides "Everyone". Gives "Everyone" too when the administrator's login is refused;
// raises for any other failure.
QString GetUserGroup(const AppFolder& app, const QString& userName, const QString& server, const QString& database,
                     const PortalCallsPtr& calls = std::make_shared<PortalCalls>());

// The current value as text. A failure goes to the event log and gives "ERROR".
QString ReadAttributeTag(const AppFolder& app, const QString& serverName, const QString& project, qint32 attributeId,
                         const PortalCallsPtr& calls = std::make_shared<PortalCalls>());

} // namespace vellum::webserver
