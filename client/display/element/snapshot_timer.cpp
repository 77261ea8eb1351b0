#include "client/display/element/snapshot_timer.h"

namespace vellum::client {

namespace {

constexpr std::chrono::milliseconds Tick{500};

} // namespace

SnapshotTimer::SnapshotTimer(std::chrono::seconds period, std::function<std::chrono::milliseconds()> update)
    : m_update(std::move(update))
    , m_period(period)
    , m_counted(period)
{
    tmrTagUpdate.setTimerType(Qt::PreciseTimer);
    tmrTagUpdate.setInterval(Tick);
    tmrTagUpdate.callOnTimeout([this] { tmrTagUpdate_Timer(); });
}

void SnapshotTimer::SetPeriod(std::chrono::seconds period)
{
    if (period == m_period)
        return;
    m_period = period;
    m_counted = period;
}

void SnapshotTimer::SetEnabled(bool enabled)
{
    if (enabled)
        tmrTagUpdate.start(Tick);
    else
        tmrTagUpdate.stop();
}

// Qt does not fire a timer again from within its own handler, so an update is never interrupted by the next.
void SnapshotTimer::tmrTagUpdate_Timer()
{
    m_counted += Tick;
    if (m_counted >= m_period) {
        const auto took = m_update();
        m_counted = took - took % Tick;
        tmrTagUpdate.setInterval(Tick - took % Tick);
    } else if (Interval() != Tick) {
        tmrTagUpdate.setInterval(Tick);
    }
}

} // namespace vellum::client
