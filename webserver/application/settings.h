// What the page application reads from "VellumSvr.ini".
#pragma once

#include "webserver/services/inifile.h"
#include "webserver/services/log.h"

#include <chrono>

namespace vellum::webserver {

struct ArchiveAddress
{
    QString server;
    QString project;
};

// Relative to the folder of the visitor's language.
struct TemplatePaths
{
    QString Home, Login, Admin, Utility, Links, Corvane, Help, Error, Message, GroupLoginError;
    QString Styles, Toolbar, GroupLoginToolbar, Control, Footer;
};

inline constexpr std::chrono::seconds DefaultArchiveTimeOut{5};

struct Settings
{
    ArchiveAddress archive;
    TemplatePaths templates;
    qint32 GroupLoginKey = 0;
    qint32 LoginCookieKey = 0; // 0 when there is none
    QStringList RedirectHosts;
    QStringList TrustedProxies;                                  // whose X-Forwarded-For names the visitor
    std::chrono::seconds ArchiveTimeOut = DefaultArchiveTimeOut; // for each call of the pages, not of the controls
    int LogFileSize = DefaultLogFileSize;                        // in kilobytes
};

// A number out of range is used as its default, and the event log says so.
Settings ReadSettings(cInifile& file);
ArchiveAddress ReadArchiveAddress(cInifile& file);
// For the listener, when the server starts: at most this many open connections from one address, 0 for no limit, up to
// a million.
unsigned ReadConnectionsPerAddress(cInifile& file);

} // namespace vellum::webserver
