// Feeds a check with damaged copies of sound inputs, and breeds from those that reach new code.
#pragma once

#include "tests/faults/harness/trial.h"

#include <QByteArrayList>

namespace vellum::test {

struct Corpus
{
    QByteArrayList seeds;
    QByteArrayList words; // what the format's readers look for
};

// `check` states its findings as expectations; any exception that leaves it is a finding too. The input of a finding or
// a crash stays behind in the build folder, named after the driver; VELLUM_FAULT_INPUT=FILE runs that input alone.
void Fuzz(const Corpus& corpus, const std::function<void(const QByteArray& input)>& check);

} // namespace vellum::test
