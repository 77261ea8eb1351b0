// How the archive and its client libraries report that a call failed.
#pragma once

#include "archive/protocol/codes.h"
#include "platform/core/error.h"

namespace vellum::protocol {

inline Error Failure(ArchiveError code, const QString& description)
{
    return {code, QStringLiteral("Vellum archive"), description};
}

// The way to the archive failed, as opposed to the archive saying no.
inline bool IsWarning(const Error& error)
{
    return error.Is(ArchiveError::Unreachable) || error.Is(ArchiveError::TimedOut) || error.Is(ArchiveError::BadAnswer);
}

// How the archive's refusal of a login begins when it checked no password, since too many had failed.
inline constexpr auto ThrottledLogin = QLatin1StringView("Too many logins have failed.");

} // namespace vellum::protocol
