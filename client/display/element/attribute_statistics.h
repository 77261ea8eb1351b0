// Writes the statistics of a result into the display properties of its attributes' bags, where the summary finds them.
#pragma once

#include "archive/client/fwd.h"
#include "client/foundation/attribute_bag.h"
#include "platform/core/recordset.h"

#include <QHash>

#include <chrono>

namespace vellum::client {

// Both start by clearing the properties of the request's attributes. They answer false, and stop there, when the
// request is empty or has no result. `given`, when it is open, stands in for the request's own result.
bool CalcSeriesStatistics(const AttributeBags& bags, const QRXDataRequest& request, const Recordset& given = {});
bool CalcEventStatistics(const AttributeBags& bags, const QRXDataRequest& request);

// Adds "Minimum" to "99% Confidence"; nothing for a field without numbers.
void AddSeriesProperties(LMRAttribDspProps& properties, const Recordset& result, int field);

struct EventTotal
{
    int occurrences = 0;
    std::chrono::seconds active{0};
};

// By tag, trimmed. An event that is still active counts until `now`.
QHash<QString, EventTotal> TotalEvents(const Recordset& result, Time now);

} // namespace vellum::client
