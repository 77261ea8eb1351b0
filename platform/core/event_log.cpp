#include "platform/core/event_log.h"

#include "platform/core/outside_text.h"

#include <cstdio>
#include <mutex>

#include <syslog.h>

namespace vellum {

namespace {

std::mutex logMutex;
std::function<void(const LogEvent&)> redirect;

int PriorityOf(EventType type)
{
    if (type == EventType::Error)
        return LOG_ERR;
    return type == EventType::Warning ? LOG_WARNING : LOG_INFO;
}

// Texts can come from outside; a line break in one must not pass for a second entry, nor a control or bidirectional
// character make it read as something else.
QByteArray AsOneLine(const QString& text)
{
    return WithHiddenCharactersShown(text).toUtf8();
}

} // namespace

void ReportEvent(const LogEvent& event)
{
    const std::scoped_lock lock(logMutex);
    if (redirect) {
        redirect(event);
        return;
    }

    const QByteArray line = AsOneLine(event.source + ": " + event.text);
    syslog(LOG_USER | PriorityOf(event.type), "%s", line.constData());
    if (event.type == EventType::Error)
        std::fprintf(stderr, "%s\n", line.constData());
}

EventLogRedirect::EventLogRedirect(std::function<void(const LogEvent&)> receive)
{
    const std::scoped_lock lock(logMutex);
    redirect = std::move(receive);
}

EventLogRedirect::~EventLogRedirect()
{
    const std::scoped_lock lock(logMutex);
    redirect = nullptr;
}

} // namespace vellum
