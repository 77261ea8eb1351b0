// The pictures of the six kinds of data that can be displayed.
#pragma once

#include "archive/protocol/codes.h"
#include "platform/ui/image_list.h"

namespace vellum::client {

// Keyed "TREND", "ALARM", "TAG", "CRYSTAL", "RECORDSET" and "WEBLINK".
ImageList DisplayTypeImages();

// Null for a format that has none.
QIcon DisplayTypeIcon(AttributeDataFormat dataFormat);

} // namespace vellum::client
