// A second engineer, who changes the favourites behind the first one's back.
#pragma once

#include "archive/client/fwd.h"
#include "tests/faults/harness/trial.h"

namespace vellum::test {

// Makes one change and says which. Raises when the archive refuses it or is away.
const char* ChangeSomeFavourite(QRXConnection& connection, Dice& dice);

} // namespace vellum::test
