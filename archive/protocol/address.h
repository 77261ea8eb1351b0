// From what users write for a server and a login to where the calls go and who makes them.
#pragma once

#include "archive/protocol/calls.h"

namespace vellum::protocol {

// The port in VELLUM_ARCHIVE_PORT, else 8081.
quint16 DefaultPort();

// Reads "host", "host:port", "computer\Quorix" or an http or https URL, and gives a URL without a closing slash.
// Raises Unreachable for anything else.
QString ArchiveUrl(const QString& serverName);

// The same, but raises for any computer other than this one.
QString LocalArchiveUrl(const QString& serverName);

// Reads "project,account,0,password"; the password may hold commas. Raises LoginRefused for anything else.
Credentials ParseConnectionString(const QString& text);

} // namespace vellum::protocol
