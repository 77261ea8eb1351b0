// Creates an archive that holds the sample plant.
#pragma once

#include "archive/sample/simulator.h"
#include "platform/secrets/secrets.h"

namespace vellum::sample {

// All three accounts get the password. The history ends now. Raises when the file exists.
void CreateSampleArchive(const QString& path, const QString& password, std::chrono::minutes history = FullHistory,
                         secrets::HashCost hashCost = secrets::HashCost::Normal);

bool HoldsSamplePlant(archive::Database& database);

} // namespace vellum::sample
