/*
 * Keeps the archive account in the settings file through cInifile, with the password sealed.
 * Reading logs a password that it cannot unseal and carries on with an empty one, while storing
 * raises, so that whoever sets a password learns at once that it was not kept.
 */
#include "webserver/services/administrator.h"

#include "platform/core/error.h"
#include "platform/secrets/secrets.h"
#include "webserver/services/inifile.h"
#include "webserver/services/trace.h"

namespace vellum::webserver {
namespace {

constexpr auto Section = "Settings";
constexpr auto PasswordKey = "PortalAdminPassword";

QString UnsealPassword(const AppFolder& app, const QString& sealed)
{
    std::optional<QString> password;
    const auto failure = Attempt([&] { password = secrets::Unseal(sealed, app.KeyFile()); });
    if (!password) {
        // Unseal can fail in two ways: by raising, which gives a description, or by returning
        // nothing, which gives the hint to set the password.
        WriteEventLog("PortalAdminPassword cannot be read. "
                          + (failure ? failure->Description() : "Set it with 'vellum-server passwd'."),
                      EventType::Error);
    }
    return password.value_or(QString());
}

} // namespace

Credentials ReadPortalAdministrator(const AppFolder& app)
{
    cInifile settings(app.SettingsFile());
    const auto sealed = settings.Read(Section, PasswordKey);
    return {settings.Read(Section, "PortalAdminUser", "QRXSysAdmin"),
            sealed.isEmpty() ? QString() : UnsealPassword(app, sealed)};
}

void SetPortalAdminPassword(const AppFolder& app, const QString& password)
{
    if (password.isEmpty())
        throw Error(ErrorCode::InvalidArgument, "The password is empty.");
    const auto sealed = secrets::Seal(password, app.KeyFile());
    // Measures the sealed text, not the password. cInifile reads back no more than MaxValueLength
    // characters, so a longer text would be stored but come back cut.
    if (sealed.size() > cInifile::MaxValueLength)
        throw Error(ErrorCode::InvalidArgument, "The password is too long for the settings file.");

    cInifile settings(app.SettingsFile());
    settings.Write(Section, PasswordKey, sealed);
    if (!settings.Success())
        throw Error(ErrorCode::InputOutput, QString("Cannot write the settings file in '%1'.").arg(app.Path()));
}

} // namespace vellum::webserver
