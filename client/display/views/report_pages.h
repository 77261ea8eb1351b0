// Opens reports and web links in a slot's browser.
#pragma once

#include "archive/client/fwd.h"

#include <QString>

namespace vellum::client {

class Slot;

// The template with "Prompt0=…&Prompt1=…" added to its query.
QString ReportAddress(const QString& reportTemplate, const QRXParameters& parameters);

// Both give false, and leave the slot alone, when there is no address to go to.
bool ShowReportInSlot(Slot& slot, const QRXAttribute& attribute, const QRXParameters& parameters);
bool NavigateSlotBrowser(Slot& slot, const QString& url);

} // namespace vellum::client
