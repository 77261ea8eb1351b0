// The archive account with which the server reads user groups and attribute values.
#pragma once

#include "webserver/content/app_folder.h"

namespace vellum::webserver {

struct Credentials
{
    QString userName;
    QString password;
};

// From the settings file. The password is empty when it is not set or cannot be unsealed, which is logged.
Credentials ReadPortalAdministrator(const AppFolder& app);

// Stores it sealed with the folder's key file. Raises when it cannot.
void SetPortalAdminPassword(const AppFolder& app, const QString& password);

} // namespace vellum::webserver
