// The real archive, asked for more data at once than it has room for.
#include "archive/protocol/channel.h"
#include "archive/protocol/failure.h"
#include "archive/sample/sample_plant.h"
#include "archive/server/setup.h"
#include "tests/faults/harness/trial.h"
#include "tests/support/archive/test_archive.h"
#include "tests/support/common/paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sys/prctl.h>

namespace vellum::test {
namespace {

using namespace std::chrono_literals;
using namespace protocol;

constexpr int SampleCount = 10'000'000;
constexpr int Readers = 8;
constexpr qint64 MostMiB = 800;
const Time FirstSample = TimeFromMilliseconds(946'684'800'000); // 2000-01-01 in UTC

// The sample plant, with a sample a second for 116 days in 2000 on Steam Pressure. Making it takes some twenty seconds,
// so it is kept in the build folder.
QString TenMillionSamples()
{
    const auto path = BuildPath("faults/ten-million-samples.db");
    const auto isWhole = [&] {
        return QFile::exists(path) && OrNothing([&] {
                   return archive::OpenArchive(path)->Exists(
                       "SELECT 1 FROM samples WHERE tag_id = ? AND time = ? + ? * 1000", sample::SteamPressure,
                       FirstSample, SampleCount - 1);
               });
    };
    if (isWhole())
        return path;

    QDir().mkpath(QFileInfo(path).path());
    const auto making = path + ".new";
    QFile::remove(making);
    sample::CreateSampleArchive(making, TestArchive::Password, 12h, secrets::HashCost::Minimal);
    archive::OpenArchive(making)->RunScript(
        QString("WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO samples SELECT %2, %3 + i * 1000, 40 + i % 4000 / 1000.0 FROM n")
            .arg(SampleCount - 1)
            .arg(sample::SteamPressure)
            .arg(ToMilliseconds(FirstSample))
            .toUtf8());
    QFile::remove(path);
    EXPECT_TRUE(QFile::rename(making, path));
    return path;
}

// A figure of the memory of a running process, such as "VmHWM" for the peak of its resident memory, in MiB.
qint64 MemoryMiB(qint64 processId, const QByteArray& figure)
{
    QFile status(QString("/proc/%1/status").arg(processId));
    EXPECT_TRUE(status.open(QIODevice::ReadOnly));
    for (const auto& line : status.readAll().split('\n')) {
        if (line.startsWith(figure + ':'))
            return line.mid(figure.size() + 1).trimmed().split(' ').first().toLongLong() / 1024;
    }
    ADD_FAILURE() << "no " << figure.constData();
    return 0;
}

bool IsBusy(const Error& error)
{
    return error.Is(ArchiveError::Busy) && error.Description().contains("busy");
}

} // namespace

// Eight users who may read ask for ten million samples each, all at once.
TEST(Crowd, LargeReads)
{
    const auto path = TenMillionSamples();
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    server.start(BuildPath("bin/vellum-archive"), {"serve", "--db", path, "--listen", "127.0.0.1:0"});
    ASSERT_TRUE(server.waitForReadyRead()) << "it did not start";
    const auto url = "http://" + QString(server.readLine()).section('/', 2, 2).trimmed();

    const Credentials reader{TestArchive::Project, "operator", TestArchive::Password};
    const std::vector<NamedValue> window = {{"Start", FirstSample}, {"End", FirstSample + (SampleCount - 1) * 1000ms}};
    const ReadData call{false, {{sample::SteamPressureTrend, "A", window}}};

    Trial trial;
    std::atomic<int> answered = 0;
    std::atomic<int> refused = 0;
    std::atomic<qint64> longestMs = 0;
    while (trial.Next()) {
        trial.InParallel(Readers, [&](int, Dice&) {
            Channel channel(url);
            QElapsedTimer timer;
            timer.start();
            std::optional<std::vector<Recordset>> result;
            const auto error = Attempt([&] { result = channel.Send(reader, call); });
            qint64 longest = longestMs;
            while (timer.elapsed() > longest && !longestMs.compare_exchange_weak(longest, timer.elapsed()))
                ;
            if (error) {
                EXPECT_TRUE(IsBusy(*error)) << error->what();
                ++refused;
                return;
            }
            ASSERT_EQ(result->size(), 1U);
            const auto& records = result->front();
            EXPECT_EQ(records.RecordCount(), SampleCount);
            EXPECT_EQ(records.Value(SampleCount - 1, 0).ToTime(), FirstSample + (SampleCount - 1) * 1000ms);
            ++answered;
        });
    }
    const auto peak = MemoryMiB(server.processId(), "VmHWM");
    EXPECT_LT(peak, MostMiB) << "the archive held too much";
    EXPECT_GT(answered, 0);
    trial.Note(answered, "answered");
    trial.Note(refused, "refused as busy");
    trial.Note(longestMs, "ms for the longest");
    trial.Note(peak, "MiB at the peak");
    trial.Note(MemoryMiB(server.processId(), "VmRSS"), "MiB kept at the end");
    server.kill();
    server.waitForFinished();
}

} // namespace vellum::test
