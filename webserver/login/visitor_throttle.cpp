#include "webserver/login/visitor_throttle.h"

#include "archive/portal/portal.h"

#include <map>
#include <memory>
#include <mutex>

namespace vellum::webserver {

LoginThrottle& VisitorThrottle(const AppFolder& app)
{
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<LoginThrottle>> throttles;
    const std::lock_guard lock(mutex);
    auto& throttle = throttles[app.Path()];
    if (!throttle)
        // A crowd from one address, as from behind a proxy, takes its turns for as long as its calls would wait for a
        // busy archive.
        throttle = std::make_unique<LoginThrottle>(LoginThrottle::Rules{.longestQueue = PortalCalls::DefaultPatience});
    return *throttle;
}

} // namespace vellum::webserver
