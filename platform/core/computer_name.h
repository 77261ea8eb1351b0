// The name of this computer.
#pragma once

#include <QString>

namespace vellum {

// Empty when the system gives none.
QString ComputerName();

// True for this computer's name in any letter case, for "localhost", the loopback addresses, "." and the empty text.
bool IsThisComputer(const QString& name);

} // namespace vellum
