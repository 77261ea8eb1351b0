// import-samples: `vellum-archive import` of a million samples into an empty archive, against the sqlite3 shell's
// `.import` of the same file into a bare table. Both run as programs, and each run gets a new file to fill.
#include "archive/server/setup.h"
#include "bench/benchmark.h"
#include "platform/core/error.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

#include <sqlite3.h>

namespace vellum::bench {

namespace {

constexpr int SampleCount = 1'000'000;
constexpr int TagCount = 10;
constexpr int Runs = 5;
// In milliseconds, as waitForFinished() takes it: ten minutes.
constexpr int Patience = 600'000;

// Ten tags, a row each a second, in the order in which a logger writes them.
void WriteSamples(const QString& path)
{
    using namespace std::chrono;
    std::string text = "tag,time,value\n";
    // A row such as "TT-900,2024-05-03 00:00:00,400.000" takes 35 bytes with its line end, so 40 a
    // row spares the string from growing in the loop.
    text.reserve(static_cast<size_t>(SampleCount) * 40);
    const sys_seconds start = sys_days(2024y / May / 3);
    char line[80];
    for (int row = 0; row < SampleCount; ++row) {
        // Ten rows in succession share a second: rows 0 to 9 fall on 00:00:00, rows 10 to 19 on
        // 00:00:01. The last row is 99,999 s after the start, at 03:46:39 on the next day, so the
        // date has to be worked out for each row.
        const auto moment = start + seconds(row / TagCount);
        const auto day = floor<days>(moment);
        const year_month_day date(day);
        const hh_mm_ss clock(moment - day);
        // The values run from 400.000 to 439.999: row 1 gives 407.919, and row 6 gives 47514 %
        // 40000, hence 407.514. The product passes the range of int towards the last rows, which
        // is why `row` is widened first.
        const int length = std::snprintf(
            line, sizeof line, "TT-%d,%04d-%02u-%02u %02d:%02d:%02d,%.3f\n", 900 + row % TagCount,
            static_cast<int>(date.year()), static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
            static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
            static_cast<int>(clock.seconds().count()), 400 + static_cast<qint64>(row) * 7919 % 40000 / 1000.0);
        text.append(line, static_cast<size_t>(length));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0)
        throw Error(ErrorCode::InputOutput, "Cannot write " + path);
}

double TimeProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Puts the program's error output into what readAll() returns for the message below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Counts the whole life of the process, from its start to its exit.
    const double time = TimeMs([&] {
        process.start(program, arguments);
        process.waitForFinished(Patience);
    });
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw Error(ErrorCode::Internal, QString("%1 failed: %2").arg(program, process.readAll()));
    return time;
}

void ExpectAllRows(const QString& path, const char* table)
{
    sqlite3* database = nullptr;
    sqlite3_stmt* count = nullptr;
    sqlite3_open_v2(qUtf8Printable(path), &database, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_prepare_v2(database, (std::string("SELECT count(*) FROM ") + table).c_str(), -1, &count, nullptr);
    // When the table is missing there is no row to read, and the -1 then fails the comparison with
    // SampleCount.
    const qint64 rows = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
    // The statement has to go first, since sqlite3_close() refuses to close a connection that
    // still has one.
    sqlite3_finalize(count);
    sqlite3_close(database);
    if (rows != SampleCount)
        throw Error(ErrorCode::Internal, QString("%1 rows were imported instead of %2.").arg(rows).arg(SampleCount));
}

Figure MeasureImportSamples()
{
    const auto shell = QStandardPaths::findExecutable("sqlite3");
    if (shell.isEmpty())
        throw Error(ErrorCode::FileNotFound, "import-samples needs the program sqlite3 (the Debian package sqlite3).");
    // Holds the samples and the databases, and deletes what is left of them when the function
    // ends, also by an exception.
    const QTemporaryDir folder;
    const auto samples = folder.filePath("samples.csv");
    WriteSamples(samples);
    // Counted on through both measurements: archive1 to archive5, then bare6 to bare10.
    int round = 0;

    Figure figure;
    figure.oursMs = MedianMs(Runs, [&] {
        const auto path = folder.filePath(QString("archive%1.db").arg(++round));
        // Creating the archive and counting its rows stay outside the clock; the returned time is
        // that of the import program alone.
        archive::CreateArchive(path, {"Bench", "a long password", secrets::HashCost::Minimal});
        const double time =
            TimeProgram(QCoreApplication::applicationDirPath() + "/vellum-archive", {"import", "--db", path, samples});
        ExpectAllRows(path, "samples");
        // Removed after each run, so that the filled databases do not pile up on the disk.
        QFile::remove(path);
        return time;
    });
    figure.referenceMs = MedianMs(Runs, [&] {
        const auto path = folder.filePath(QString("bare%1.db").arg(++round));
        sqlite3* database = nullptr;
        sqlite3_open(qUtf8Printable(path), &database);
        // The columns have no type, so SQLite stores the imported text without converting it.
        sqlite3_exec(database, "CREATE TABLE samples (tag, time, value)", nullptr, nullptr, nullptr);
        sqlite3_close(database);
        // As the table exists already, .import would take the header line for data. Skipping it
        // leaves exactly the million rows that ExpectAllRows() demands.
        const double time = TimeProgram(shell, {path, ".import --csv --skip 1 '" + samples + "' samples"});
        ExpectAllRows(path, "samples");
        QFile::remove(path);
        return time;
    });
    figure.remark = QString("samples=%1").arg(SampleCount);
    return figure;
}

const Benchmark importSamples("import-samples", MeasureImportSamples);

} // namespace

} // namespace vellum::bench
