// The operating system's event log: syslog, and standard error as well for errors.
#pragma once

#include <QString>

#include <functional>

namespace vellum {

enum class EventType { Error = 1, Warning = 2, Information = 4 };

struct LogEvent
{
    QString source;
    EventType type;
    QString text;
};

void ReportEvent(const LogEvent& event);

// While one lives, events go to its function, one at a time, instead of the system's log.
class EventLogRedirect
{
public:
    explicit EventLogRedirect(std::function<void(const LogEvent&)> receive);
    ~EventLogRedirect();
    Q_DISABLE_COPY_MOVE(EventLogRedirect)
};

} // namespace vellum
