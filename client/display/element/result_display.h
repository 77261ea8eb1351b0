// Empties a slot and draws a result into it, in the form that the settings choose.
#pragma once

#include "archive/client/fwd.h"
#include "client/display/settings/display_settings.h"
#include "client/foundation/attribute_bag.h"
#include "platform/core/recordset.h"

namespace vellum::client {

class Slot;

// An X-Y chart stores the attributes that it picks for axes not chosen yet. A chosen attribute that is not in the
// result is not drawn, and no other takes its place.
void DisplayTrendData(Slot& slot, DisplaySettings& settings, const QRXDataRequest& request, const AttributeBags& bags);

void DisplayAlarmData(Slot& slot, const DisplaySettings& settings, const Recordset& result);
void DisplaySnapshotData(Slot& slot, const DisplaySettings& settings, const Recordset& history);

// `item` is null for an attribute that was not requested.
void DisplayRecordsetData(Slot& slot, const QRXRequestItemPtr& item);

// Sends the slot's browser to the bag's report or web link.
void DisplayPage(Slot& slot, const LMRAttribDspBag& bag);

} // namespace vellum::client
