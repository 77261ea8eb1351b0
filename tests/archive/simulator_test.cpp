/*
 * Runs the plant simulator on an archive whose clock the tests move by hand, and reads the results
 * back over a connection. TickAfter() writes through m_database while Read() uses m_connection, so
 * a tick is committed before its values are checked. Snapshots, trend and alarms must agree with
 * each other after steps of very uneven length.
 */
#include "tests/archive/archive_test.h"

#include "archive/sample/simulator.h"
#include "archive/server/setup.h"

#include <set>

namespace vellum::test {

using namespace sample;
using namespace std::chrono_literals;

namespace {

class Simulation : public ArchiveTest
{
protected:
    void TickAfter(std::chrono::milliseconds time)
    {
        m_clock.Advance(time);
        archive::Transaction transaction(*m_database, archive::Transaction::Mode::Write);
        // A new Simulator for each tick, so what one tick passes on to the next has to come from
        // the archive.
        Simulator(*m_database).Tick(Now());
        transaction.Commit();
    }

    RecordsetPtr Read(int attributeId) { return ReadMerged(*m_connection, {Attribute(BoilerHouse, attributeId)}); }
    double Snapshot(int attributeId) { return Read(attributeId)->Value(0, 1).ToDouble(); }

    std::unique_ptr<archive::Database> m_database = archive::OpenArchive(m_archive.DatabasePath());
};

} // namespace

TEST_F(Simulation, SnapshotsMoveWhileTheHistoryStaysEven)
{
    std::set<double> seen;
    for (const auto step : {1s, 3s, 50s, 86400s, 7s, 2s}) {
        TickAfter(step);
        seen.insert(Snapshot(SteamPressure));
    }
    EXPECT_GT(seen.size(), 3U);

    const auto trend = Read(SteamPressureTrend);
    // 481 samples fit eight hours at one a minute with both ends counted, whatever the steps were.
    EXPECT_EQ(trend->RecordCount(), 8 * 60 + 1);
    EXPECT_EQ(trend->FieldAt(0).Times().back(), Now());

    // An alarm starts where its tag passes the limit.
    const auto alarms = Read(HighSteamPressure);
    ASSERT_GT(alarms->RecordCount(), 1);
    const auto times = trend->FieldAt(0).Times();
    const auto start = std::ranges::find(times, alarms->FieldAt(1).Times().back());
    ASSERT_NE(start, times.end());
    EXPECT_GT(trend->FieldAt(1).Numbers()[static_cast<size_t>(start - times.begin())], 43.2);
}

TEST_F(Simulation, WrittenValuesStick)
{
    Attribute(BoilerHouse, PressureSetpoint)->WriteValue(30);
    Attribute(BoilerHouse, DrumLevel)->WriteValue(5);
    // The written level holds at 3, 6 and 9 minutes and is back near 50 at 12, while the setpoint
    // stays at 30.
    for (int tick = 0; tick < 3; ++tick) {
        TickAfter(3min);
        EXPECT_EQ(Snapshot(DrumLevel), 5);
    }
    TickAfter(3min);
    EXPECT_NEAR(Snapshot(DrumLevel), 50, 10);
    EXPECT_EQ(Snapshot(PressureSetpoint), 30);
    EXPECT_NEAR(Snapshot(SteamPressure), 30, 3);
}

} // namespace vellum::test
