// Keeps the sample plant's history current.
#pragma once

#include "archive/sample/process_model.h"
#include "archive/server/database.h"

namespace vellum::sample {

inline constexpr std::chrono::hours FullHistory(7 * 24);

// Setpoints and texts keep what was written to them, and the tags that they control follow. A value written to a
// measured tag stands for this long.
inline constexpr std::chrono::minutes WrittenValueLifetime(10);

// Each call runs inside its caller's transaction.
class Simulator
{
public:
    explicit Simulator(archive::Database& database);

    // Adds the samples of each full minute that is missing, but no more than `history` back, and their alarms.
    void CatchUp(Time now, std::chrono::minutes history = FullHistory);

    // Catches up, then adds a sample for this very moment, which the next tick takes away again: snapshots move, yet
    // the history stays evenly spaced.
    void Tick(Time now);

private:
    void Record(const MeasuredTag& tag, Time from, Time to);
    void Watch(const LimitAlarm& alarm, Time after);
    std::optional<Time> LastSampleTime(int tagId, Time now);

    archive::Database& m_database;
};

} // namespace vellum::sample
