// Opens the socket that a listener accepts connections on.
#pragma once

#include "platform/http/listener.h"

namespace vellum::http {

// Returns its descriptor and sets the endpoint's port to the one taken. Raises with the system's reason.
int OpenListeningSocket(Endpoint& endpoint);

} // namespace vellum::http
