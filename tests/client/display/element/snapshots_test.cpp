// The snapshot history, and the arithmetic of its timer.
#include "client/display/element/snapshot_history.h"
#include "client/display/element/snapshot_timer.h"
#include "tests/support/common/testing.h"

namespace vellum::client {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

RecordsetPtr Snapshot(std::vector<Field> fields)
{
    return std::make_shared<Recordset>(std::move(fields));
}

// Gives one line for each field, its name and then its values. Nulls are spelled out, so a padded
// row can be told from an empty text.
QStringList Lines(const Recordset& records)
{
    QStringList lines;
    for (const Field& field : records.Fields()) {
        QString line = field.Name() + ':';
        for (int row = 0; row < field.RowCount(); ++row)
            line += ' ' + (field.IsNull(row) ? "null" : field.TextAt(row));
        lines << line;
    }
    return lines;
}

TEST(SnapshotHistory, JoinsFieldsByExactNameAndKeepsTheirFirstType)
{
    SnapshotHistory history;
    // Neither a missing snapshot nor one without rows is taken, and the history stays closed after
    // both.
    EXPECT_FALSE(history.AppendSnapshotHistory(nullptr));
    EXPECT_FALSE(history.AppendSnapshotHistory(Snapshot({Field("Empty", FieldType::Number)})));
    EXPECT_FALSE(history.Records().IsOpen());

    EXPECT_TRUE(history.AppendSnapshotHistory(Snapshot({Field::OfNumbers("A", {1}), Field::OfNumbers("B", {2})})));
    // This copy stands for what a view already holds. It is compared again at the end, because a
    // later append must not change it.
    const Recordset onScreen = history.Records();
    // Names differ by case here, so "b" becomes a third field beside "B". Field A began as
    // numbers, hence "bad" turns into null and "7" is kept. Each field is padded with nulls to 1 +
    // 2 = 3 rows.
    history.AppendSnapshotHistory(Snapshot({Field::OfTexts("b", {"on", "off"}), Field::OfTexts("A", {"bad", "7"})}));

    EXPECT_EQ(Lines(history.Records()), QStringList({"A: 1 null 7", "B: 2 null null", "b: null on off"}));
    EXPECT_EQ(Lines(onScreen), QStringList({"A: 1", "B: 2"}));
}

// When the updates start, in milliseconds after the timer was switched on.
std::vector<int> UpdateStarts(std::chrono::seconds period, milliseconds updateTakes)
{
    ManualClock clock;
    const milliseconds switchedOn = TickCount();
    std::vector<int> starts;
    SnapshotTimer timer(period, [&] {
        starts.push_back(static_cast<int>((TickCount() - switchedOn).count()));
        // The update both uses up time on the clock and reports how much, so the timer can take it
        // off the next wait.
        clock.Advance(updateTakes);
        return updateTakes;
    });
    timer.SetEnabled(true);
    // Ticks are fired by hand after each interval, as many as it takes to see three updates.
    while (starts.size() < 3) {
        clock.Advance(timer.Interval());
        timer.tmrTagUpdate_Timer();
    }
    return starts;
}

TEST(SnapshotTimer, CountsAPeriodFromTheStartOfTheLastUpdate)
{
    EXPECT_EQ(UpdateStarts(10s, 0ms), std::vector({500, 10'500, 20'500}));
    EXPECT_EQ(UpdateStarts(10s, 300ms), std::vector({500, 10'500, 20'500}));
    // The first update ends at 500 + 2750 = 3250, and the next still starts at 5500, a full period
    // after the first start.
    EXPECT_EQ(UpdateStarts(5s, 2750ms), std::vector({500, 5'500, 10'500}));
    // Longer than the period: the next one follows at the next half second.
    EXPECT_EQ(UpdateStarts(5s, 6200ms), std::vector({500, 7'000, 13'500}));
}

TEST(SnapshotTimer, OnlyANewPeriodUpdatesAtOnce)
{
    int updates = 0;
    SnapshotTimer timer(10s, [&] {
        ++updates;
        return 0ms;
    });
    // The ticks follow each other without any wait. The first one updates, the repeated 10 s does
    // not, the change to 60 s does, and its repetition again does not.
    for (const auto& [period, expected] :
         {std::pair(10s, 1), std::pair(10s, 1), std::pair(60s, 2), std::pair(60s, 2)}) {
        timer.SetPeriod(period);
        timer.tmrTagUpdate_Timer();
        EXPECT_EQ(updates, expected);
    }
}

} // namespace
} // namespace vellum::client
