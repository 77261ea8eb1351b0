// Asks for a new password without it ever standing on a command line or the screen.
#pragma once

#include <QString>

namespace vellum {

// A terminal is asked twice, with its echo off; any other standard input gives one line. Raises when the two differ.
QString ReadNewPassword(const QString& account);

} // namespace vellum
