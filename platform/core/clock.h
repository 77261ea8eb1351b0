// Moments in time, their local reading, and the clock, which tests can set.
#pragma once

#include <QDateTime>

#include <chrono>

namespace vellum {

// A moment, in UTC. It becomes local time only where a person reads or types it.
using Time = std::chrono::sys_time<std::chrono::milliseconds>;

constexpr Time TimeFromMilliseconds(qint64 sinceEpoch)
{
    return Time(std::chrono::milliseconds(sinceEpoch));
}

constexpr qint64 ToMilliseconds(Time time)
{
    return time.time_since_epoch().count();
}

// What the calendar and the clock on the wall show.
struct LocalTime
{
    QDate date;
    QTime time;
    // Decides only in the hour that comes twice when daylight saving ends: true is the first of the two.
    bool daylightSaving = false;
};

LocalTime ToLocal(Time time);
Time FromLocal(const LocalTime& local);

// The date 0, which stands for "no date": local midnight of 30 December 1899.
Time ZeroDate();

Time Now();

// A count that never runs backwards, for measuring how long something took.
std::chrono::milliseconds TickCount();

// While one lives, Now() and TickCount() stand still and move only when told to.
class ManualClock
{
public:
    explicit ManualClock(Time now = Now());
    ~ManualClock();
    Q_DISABLE_COPY_MOVE(ManualClock)

    void Advance(std::chrono::milliseconds by);
};

} // namespace vellum
