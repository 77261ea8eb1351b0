// What a careless user does next. Gestures aim at live widgets, rows, nodes and menu entries, and seldom at nothing.
#pragma once

#include "tests/faults/client/hands.h"
#include "tests/faults/harness/trial.h"

namespace vellum::test {

// Queues one gesture on the front window, and says what it was.
QString QueueGesture(Hands& hands, Dice& dice);

// A name, number, date or period: sound, absurd or hostile.
QString AnyText(Dice& dice);

} // namespace vellum::test
