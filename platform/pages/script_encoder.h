// Keeps the script of a page from a casual reader. It is no protection: anyone can decode it.
#pragma once

#include <QString>

namespace vellum::pages {

// Turns each inline script into a Base64 data address, which browsers run in the same place and scope. Data blocks and
// the rest of the page are left as they are.
QString EncodeScriptBlocks(const QString& html);

} // namespace vellum::pages
