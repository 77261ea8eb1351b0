// A list as the text that spreadsheets paste: a line of headings, then a line for each row, the cells parted by TABs.
#pragma once

#include <QString>

namespace vellum {
class ListView;
}

namespace vellum::client {

QString ListAsText(const ListView& list, bool selectedOnly);

} // namespace vellum::client
