// The report and link pages that the archive keeps in its table "pages".
#pragma once

#include "archive/server/database.h"
#include "platform/http/message.h"

namespace vellum::archive {

inline constexpr char PagePrefix[] = "/pages/";

// "{{PromptN}}" in the page stands for that item of the query, escaped. A web pane brings no login, so none is asked.
http::Response ServePage(Database& database, const http::Request& request);

} // namespace vellum::archive
