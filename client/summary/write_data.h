// The "Write Data" command.
#pragma once

#include "archive/client/fwd.h"

class QWidget;

namespace vellum::client {

// Asks for a value and writes it to the attribute's tag, offering to retry for as long as that is refused.
void WriteData(QWidget* owner, const QRXAttributePtr& attribute);

} // namespace vellum::client
