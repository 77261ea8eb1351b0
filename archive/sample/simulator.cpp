/*
 * Generates the sample plant's history minute by minute and derives its alarm events. CatchUp
 * finds where a tag's stored samples end, lets Record fill the minutes up to now, then has Watch
 * read those rows back to start and end alarms. Nothing but the database carries state between
 * calls, so each one resumes from what is stored.
 */
#include "archive/sample/simulator.h"

#include "platform/core/field.h"

#include <algorithm>
#include <cmath>

namespace vellum::sample {

using namespace std::chrono;

Simulator::Simulator(archive::Database& database)
    : m_database(database)
{
}

std::optional<Time> Simulator::LastSampleTime(int tagId, Time now)
{
    auto row = m_database.Select("SELECT time FROM samples WHERE tag_id = ? AND time <= ? ORDER BY time DESC LIMIT 1",
                                 tagId, now);
    return row.Next() ? std::optional(row.TimeAt(0)) : std::nullopt;
}

void Simulator::CatchUp(Time now, minutes history)
{
    const Time earliest = floor<minutes>(now) - history;
    for (const auto& tag : MeasuredTags()) {
        const auto last = LastSampleTime(tag.id, now);
        // With now at 10:20:40 and an hour of history, earliest is 09:20. A last sample at
        // 10:07:30 gives 10:08; one at 08:00 gives 09:20, and the gap before that stays.
        const Time from = last && *last >= earliest ? floor<minutes>(*last) + 1min : earliest;
        if (from > now)
            continue;
        Record(tag, from, now);
        for (const auto& alarm : LimitAlarms()) {
            if (alarm.watches == tag.id)
                Watch(alarm, from);
        }
    }
    // The operators take up to a quarter of an hour, and overlook one alarm in five.
    for (const auto& alarm : LimitAlarms()) {
        // In milliseconds: the delay is 45 s plus the start minute times 37, modulo 900, in
        // seconds, so minute 7 gives 45 + 259 = 304 s. A time still ahead of now is left for a
        // later call.
        m_database.Run("UPDATE events SET acknowledged = active + 45000 + active / 60000 * 37 % 900 * 1000 "
                       "WHERE tag_id = ?1 AND acknowledged IS NULL AND active / 60000 % 5 <> 0 "
                       "AND active + 45000 + active / 60000 * 37 % 900 * 1000 <= ?2",
                       alarm.id, now);
    }
}

void Simulator::Tick(Time now)
{
    for (const auto& tag : MeasuredTags()) {
        // Only the newest sample can go, and not when it lies on a full minute or is the last
        // written one. IS NOT also holds when last_written is null, where <> would delete nothing.
        m_database.Run("DELETE FROM samples WHERE tag_id = ?1 AND time = ?2 AND time % 60000 <> 0 "
                       "AND time IS NOT (SELECT last_written FROM tags WHERE id = ?1)",
                       tag.id, LastSampleTime(tag.id, now).value_or(now));
    }
    CatchUp(now);
    for (const auto& tag : MeasuredTags())
        Record(tag, now, now);
}

void Simulator::Record(const MeasuredTag& tag, Time from, Time to)
{
    double mean = tag.mean;
    Time heldUntil = NullTime;
    double heldValue = NullNumber;
    // The setpoint's newest value serves as the mean for every minute recorded here. A missing or
    // NaN one leaves the tag's own mean.
    if (auto row =
            m_database.Select("SELECT value FROM samples WHERE tag_id = ? ORDER BY time DESC LIMIT 1", tag.setpoint);
        row.Next() && !std::isnan(row.Number(0)))
        mean = row.Number(0);
    auto row =
        m_database.Select("SELECT time, value FROM tags LEFT JOIN samples ON tag_id = id AND time = last_written "
                          "WHERE id = ?",
                          tag.id);
    if (!row.Next())
        return;
    if (!row.IsNull(0)) {
        // A value written at 10:00:30 is repeated up to 10:10, and 10:11 is generated again.
        heldUntil = row.TimeAt(0) + WrittenValueLifetime;
        heldValue = row.Number(1);
    }
    for (auto time = from; time <= to; time += 1min) {
        m_database.Run("INSERT OR IGNORE INTO samples VALUES (?, ?, ?)", tag.id, time,
                       time < heldUntil ? heldValue : ValueAt(tag, mean, time));
    }
}

void Simulator::Watch(const LimitAlarm& alarm, Time after)
{
    const auto& tag = *std::ranges::find(MeasuredTags(), alarm.watches, &MeasuredTag::id);
    const double direction = alarm.limit > tag.mean ? 1 : -1;
    // With a swing of 20, an alarm above 80 starts past 80 but ends only below 78, so a value
    // wavering at the limit makes one event.
    const double deadBand = tag.swing / 10;
    bool active = m_database.Exists("SELECT 1 FROM events WHERE tag_id = ? AND ended IS NULL", alarm.id);
    for (auto row = m_database.Select("SELECT time, value FROM samples WHERE tag_id = ? AND time >= ? ORDER BY time",
                                      tag.id, after);
         row.Next();) {
        const double excess = (row.Number(1) - alarm.limit) * direction;
        if (!active && excess > 0) {
            m_database.Run("INSERT OR IGNORE INTO events (tag_id, active) VALUES (?, ?)", alarm.id, row.TimeAt(0));
            active = true;
        } else if (active && excess < -deadBand) {
            m_database.Run("UPDATE events SET ended = ? WHERE tag_id = ? AND ended IS NULL", row.TimeAt(0), alarm.id);
            active = false;
        }
    }
}

} // namespace vellum::sample
