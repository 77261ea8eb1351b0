// The server's entries in the system's event log.
#pragma once

#include "platform/core/event_log.h"

namespace vellum::webserver {

inline constexpr auto ComponentName = "Vellum.Client.WebServer";

// The source "1" stands for the component itself; any other is named behind it. Non-zero when the entry was written.
int WriteEventLog(const QString& message, EventType type, const QString& source = "1", qint32 eventNumber = 0);

} // namespace vellum::webserver
