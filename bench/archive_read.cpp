// archive-read: a million samples from vellum-archive into a record set, against a bare SQLite scan of the same rows.
#include "bench/benchmark.h"
#include "tests/support/archive/test_archive.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>

#include <malloc.h>
#include <sqlite3.h>

namespace vellum::bench {

namespace {

constexpr int SampleCount = 1'000'000;
constexpr int Runs = 9;

// Both timings are checked here, so a read that stops short cannot pass for a fast one.
void ExpectAllSamples(qint64 count)
{
    if (count != SampleCount)
        throw Error(ErrorCode::Internal, QString("%1 samples were read instead of %2.").arg(count).arg(SampleCount));
}

// Reads both cells of every row and keeps nothing.
double TimeBareScan(const QString& path)
{
    sqlite3* database = nullptr;
    sqlite3_stmt* rows = nullptr;
    sqlite3_open_v2(qUtf8Printable(path), &database, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_prepare_v2(database,
                       "SELECT time, value FROM samples WHERE tag_id = ? AND time BETWEEN 0 AND ? ORDER BY time", -1,
                       &rows, nullptr);
    sqlite3_bind_int(rows, 1, sample::SteamPressure);
    sqlite3_bind_int64(rows, 2, ToMilliseconds(Now()));
    qint64 count = 0;
    // Only the stepping is timed. Both cells are above zero in the generated rows, so adding up
    // the comparison uses the values and counts the rows at once.
    const double time = TimeMs([&] {
        while (sqlite3_step(rows) == SQLITE_ROW)
            count += sqlite3_column_int64(rows, 0) > 0 && sqlite3_column_double(rows, 1) > 0;
    });
    sqlite3_finalize(rows);
    sqlite3_close(database);
    ExpectAllSamples(count);
    return time;
}

// Bytes in use from the heap plus those in blocks mapped on their own, where glibc puts large
// allocations; without the second part a big result could be missed.
double HeapBytes()
{
    const auto heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd);
}

Figure MeasureArchiveRead()
{
    test::TestArchive archive;
    // One sample a second, oldest first, up to one second ago: about 11.6 days, well within the 30
    // days asked for below. Values run from 40.001 to 44; for n = 1, 7919 % 4000 is 3919, which
    // gives 43.92.
    archive.Execute(QString("DELETE FROM samples WHERE tag_id = %1; "
                            "WITH RECURSIVE ago (n) AS (SELECT %2 UNION ALL SELECT n - 1 FROM ago WHERE n > 1) "
                            "INSERT INTO samples SELECT %1, %3 - n * 1000, 40.001 + n * 7919 % 4000 / 1000.0 FROM ago")
                        .arg(sample::SteamPressure)
                        .arg(SampleCount)
                        .arg(ToMilliseconds(Now())));
    // The separate server process below takes over the same database and server name.
    archive.Stop();

    QProcess server;
    // Declared after the process, so it runs before the QProcess is destroyed, also when something
    // raises.
    const auto stopServer = qScopeGuard([&] {
        server.terminate();
        server.waitForFinished();
    });
    server.start(QCoreApplication::applicationDirPath() + "/vellum-archive",
                 {"serve", "--db", archive.DatabasePath(), "--listen", archive.ServerName()});
    if (!server.waitForReadyRead())
        throw Error(ErrorCode::Internal, "vellum-archive did not start.");
    const auto connection = archive.Connect();
    const auto trend = connection->Items().Item(sample::BoilerHouse)->Attributes().Item(sample::SteamPressureTrend);
    trend->Parameters().Item("Period")->SetValue("30 Days");

    QRXDataRequest request;
    request.SetMergeResults(true);
    Figure figure;
    figure.oursMs = MedianMs(Runs, [&] {
        // Cleared outside the time, so freeing the previous result is not measured. The final run
        // leaves its result for the heap figure below.
        request.Clear();
        request.Add(trend);
        const double time = TimeMs([&] { connection->ExecuteRequest(request); });
        ExpectAllSamples(request.Result()->RecordCount());
        return time;
    });
    figure.referenceMs = MedianMs(Runs, [&] { return TimeBareScan(archive.DatabasePath()); });

    const double withResult = HeapBytes();
    request.Clear();
    figure.remark = QString("bytes-per-sample=%1").arg((withResult - HeapBytes()) / SampleCount, 0, 'f', 1);
    return figure;
}

const Benchmark archiveRead("archive-read", MeasureArchiveRead);

} // namespace

} // namespace vellum::bench
