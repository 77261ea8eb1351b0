// The choice of a visitor's language, and the texts that its resource library holds.
#pragma once

#include "webserver/content/app_folder.h"

#include <array>

namespace vellum::webserver {

inline constexpr auto DefaultLanguage = "EN";

// The first accepted language that has a resource library, in upper case; English when none has.
QString ChooseLanguage(const AppFolder& app, const QString& acceptedLanguages);

// The numbers of the strings in a resource library. No page uses 9, 11, 12 and 13.
enum class Text {
    NoServer = 1,
    NoUser = 2,
    LoginRefused = 3,
    LoggedOutOfProject = 4,
    LoggedOutOnServer = 5,
    PasswordChanged = 6,
    PasswordChangeRefused = 7,
    PasswordsDiffer = 8,
    PortalLoginFailed = 10,
    CouldNotConnect = 14,
    TooManyLogins = 15,
    FormExpired = 16,
    ArchiveBusy = 17,
};

class ResourceTexts
{
public:
    void Load(const AppFolder& app, const QString& language);
    const QString& operator[](Text text) const { return m_texts.at(static_cast<size_t>(text) - 1); }

private:
    std::array<QString, 17> m_texts;
};

} // namespace vellum::webserver
