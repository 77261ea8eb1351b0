// Calls for a new snapshot once every period.
#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

namespace vellum::client {

// It ticks every half second. A period is counted from the start of the last update, so a slow archive does not
// stretch it.
class SnapshotTimer
{
public:
    // `update` answers how long it took, 0 when it made none. The first tick calls it at once.
    SnapshotTimer(std::chrono::seconds period, std::function<std::chrono::milliseconds()> update);

    // After a change of the period the next tick updates at once.
    void SetPeriod(std::chrono::seconds period);
    void SetEnabled(bool enabled);

    std::chrono::milliseconds Interval() const { return tmrTagUpdate.intervalAsDuration(); }
    void tmrTagUpdate_Timer();

private:
    QTimer tmrTagUpdate;
    std::function<std::chrono::milliseconds()> m_update;
    std::chrono::seconds m_period;
    std::chrono::milliseconds m_counted; // since the last update started, in whole ticks
};

} // namespace vellum::client
