#include "webserver/login/visitor_throttle.h"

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
        throttle = std::make_unique<LoginThrottle>();
    return *throttle;
}

} // namespace vellum::webserver
