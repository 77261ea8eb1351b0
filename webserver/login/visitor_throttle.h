// The page server's count of failed logins, by the visitor's address.
#pragma once

#include "platform/core/login_throttle.h"
#include "webserver/content/app_folder.h"

namespace vellum::webserver {

// One for each application folder, shared by all its sessions for as long as the process runs.
LoginThrottle& VisitorThrottle(const AppFolder& app);

} // namespace vellum::webserver
