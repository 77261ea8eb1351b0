#include "platform/core/clock.h"

#include <atomic>
#include <ctime>

namespace vellum {

using namespace std::chrono;

namespace {

constexpr qint64 JulianDayOfEpoch = 2440588;

std::atomic<bool> manual = false;
std::atomic<qint64> manualNow = 0;
std::atomic<qint64> manualTicks = 0;

struct Zone
{
    seconds offset;
    bool daylightSaving;
};

// QDateTime reads the zone's rules anew for every conversion, which is too slow for a column of times.
Zone ZoneAt(Time time)
{
    const std::time_t sinceEpoch = floor<seconds>(time).time_since_epoch().count();
    std::tm parts{};
    localtime_r(&sinceEpoch, &parts);
    return {seconds(parts.tm_gmtoff), parts.tm_isdst > 0};
}

} // namespace

LocalTime ToLocal(Time time)
{
    // Far beyond any calendar, yet clear of where the arithmetic below would overflow.
    constexpr qint64 Limit = qint64(1) << 55;
    time = std::clamp(time, TimeFromMilliseconds(-Limit), TimeFromMilliseconds(Limit));

    const auto zone = ZoneAt(time);
    const auto wall = time + zone.offset;
    const auto day = floor<days>(wall);
    return {QDate::fromJulianDay(JulianDayOfEpoch + day.time_since_epoch().count()),
            QTime::fromMSecsSinceStartOfDay(static_cast<int>((wall - day).count())), zone.daylightSaving};
}

Time FromLocal(const LocalTime& local)
{
    if (!local.date.isValid())
        return ZeroDate();
    const Time wall(days(local.date.toJulianDay() - JulianDayOfEpoch)
                    + milliseconds(local.time.msecsSinceStartOfDay()));

    // The offset is one of those on either side. Near a change both readings can hold, or neither.
    const auto before = ZoneAt(wall - days(1)).offset;
    const auto after = ZoneAt(wall + days(1)).offset;
    const bool beforeHolds = ZoneAt(wall - before).offset == before;
    const bool afterHolds = ZoneAt(wall - after).offset == after;
    return afterHolds && !(beforeHolds && local.daylightSaving) ? wall - after : wall - before;
}

Time ZeroDate()
{
    return FromLocal({QDate(1899, 12, 30), QTime(0, 0)});
}

Time Now()
{
    return manual ? TimeFromMilliseconds(manualNow) : floor<milliseconds>(system_clock::now());
}

milliseconds TickCount()
{
    return manual ? milliseconds(manualTicks) : floor<milliseconds>(steady_clock::now().time_since_epoch());
}

ManualClock::ManualClock(Time now)
{
    manualNow = ToMilliseconds(now);
    manualTicks = TickCount().count();
    manual = true;
}

ManualClock::~ManualClock()
{
    manual = false;
}

void ManualClock::Advance(milliseconds by)
{
    manualNow += by.count();
    manualTicks += by.count();
}

} // namespace vellum
