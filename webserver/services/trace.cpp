#include "webserver/services/trace.h"

#include "platform/core/number_text.h"

namespace vellum::webserver {

int WriteEventLog(const QString& message, EventType type, const QString& source, qint32 eventNumber)
{
    const QString name = ParseNumber(source) == 1.0 ? QString(ComponentName) : ComponentName + (", " + source);
    // The system's log has no field for the number.
    ReportEvent({name, type, eventNumber == 0 ? message : QString("[%1] ").arg(eventNumber) + message});
    return 1;
}

} // namespace vellum::webserver
