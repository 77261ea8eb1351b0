// Writing a favourite to the archive, and what the user is asked and told about it.
#pragma once

#include "client/foundation/favourite_bag.h"

class QWidget;

namespace vellum::client {

// Asks where a new favourite is to go, and tells the user about anything but success. The edits stay when it fails.
bool StoreFavourite(QWidget* owner, const QRXConnectionPtr& connection, LMRPropBag& favourite);
void ReportFavouriteSaved(QWidget* owner);

enum class CloseChoice { Discard, Save, KeepOpen };

// Whether closing would lose something that the user could save. Only then does AskBeforeClosing ask.
bool ClosingWouldAsk(const LMRPropBag& favourite);
CloseChoice AskBeforeClosing(QWidget* owner, const LMRPropBag& favourite);

} // namespace vellum::client
