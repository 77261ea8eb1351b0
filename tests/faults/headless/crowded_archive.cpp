// The real archive, asked for more data at once than it has room for.
#include "archive/protocol/channel.h"
#include "archive/protocol/failure.h"
#include "archive/sample/sample_plant.h"
#include "archive/server/accounts.h"
#include "archive/server/setup.h"
#include "tests/faults/harness/trial.h"
#include "tests/faults/headless/bound_visitor.h"
#include "tests/support/archive/test_archive.h"
#include "tests/support/common/paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

#include <algorithm>
#include <thread>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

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

// The archive of that file on a free port of loopback, for as long as the process lives. Gives its address.
QString Serve(QProcess& server, const QString& path)
{
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    server.start(BuildPath("bin/vellum-archive"), {"serve", "--db", path, "--listen", "127.0.0.1:0"});
    EXPECT_TRUE(server.waitForReadyRead()) << "it did not start";
    return QString(server.readLine()).section('/', 2, 2).trimmed();
}

// A call as it travels, on a connection that the archive closes after the answer.
QByteArray CallRequest(const char* path, const QString& server, const QByteArray& body)
{
    return QByteArray("POST ") + CallPrefix + path + " HTTP/1.1\r\nHost: " + server.toLatin1()
         + "\r\nContent-Type: " + ContentType + "\r\nContent-Length: " + QByteArray::number(body.size())
         + "\r\nConnection: close\r\n\r\n" + body;
}

// Sends the call from `source` and reads the answer to its end, keeping none of it. Gives its status, or 0 when none
// came whole.
int CallAndDrop(const QByteArray& source, const QString& server, const QByteArray& request)
{
    int status = 0;
    const auto error = Attempt([&] {
        const int socket = ConnectFrom(source, server);
        const auto closing = qScopeGuard([&] { ::close(socket); });
        const timeval patience{.tv_sec = 60};
        ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        if (::send(socket, request.constData(), request.size(), MSG_NOSIGNAL) != request.size())
            throw Error(ErrorCode::InputOutput, "the call was cut off");
        QByteArray head;
        std::vector<char> buffer(1 << 16);
        qint64 length = -1, body = 0;
        for (ssize_t got; (got = ::recv(socket, buffer.data(), buffer.size(), 0)) > 0;) {
            if (length >= 0) {
                body += got;
                continue;
            }
            head.append(buffer.data(), got);
            const auto end = head.indexOf("\r\n\r\n");
            if (end < 0)
                continue;
            const auto lowered = head.first(end).toLower();
            const auto at = lowered.indexOf("content-length:");
            length = at < 0 ? 0 : lowered.sliced(at + 15).split('\r').first().trimmed().toLongLong();
            body = head.size() - end - 4;
            head.truncate(end);
        }
        if (length < 0 || body != length)
            throw Error(ErrorCode::InputOutput, "the answer was cut off");
        status = head.split(' ').value(1).toInt();
    });
    return error ? 0 : status;
}

// A call to read data as it travels, with its head.
QByteArray ReadDataRequest(const QString& server, const QByteArray& body)
{
    return QByteArray("POST ") + CallPrefix + ReadData::Path + " HTTP/1.1\r\nHost: " + server.toLatin1()
         + "\r\nContent-Type: " + ContentType + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
         + body;
}

// A user who may read asks for the first million samples (16 MB).
QByteArray ReadMillionSamples(const QString& server)
{
    const Credentials reader{TestArchive::Project, "operator", TestArchive::Password};
    const std::vector<NamedValue> window = {{"Start", FirstSample}, {"End", FirstSample + 999'999 * 1000ms}};
    return ReadDataRequest(server, Encode(reader, ReadData{false, {{sample::SteamPressureTrend, "A", window}}}));
}

// What a reader at a fixed pace got of its answer.
struct PacedRead
{
    int status = 0;
    qint64 bodyBytes = 0; // of the answer's body, which has `length` bytes
    qint64 length = -1;
    bool closed = false; // before it had all of it
    bool Whole() const { return status == 200 && bodyBytes == length; }
};

// Sends one request from `source` and takes its answer at `rate` bytes a second, as a link of that speed would, with a
// receive window of such a link, until it has all of it, the connection is closed, or `limit` has passed.
PacedRead ReadAtPace(const QByteArray& source, const QString& server, const QByteArray& request, qint64 rate,
                     std::chrono::milliseconds limit)
{
    PacedRead read;
    int socket = -1;
    if (const auto error = Attempt([&] { socket = ConnectFrom(source, server); })) {
        ADD_FAILURE() << error->what();
        return read;
    }
    const auto closing = qScopeGuard([&] { ::close(socket); });
    const int window = 64 << 10;
    ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    ::send(socket, request.constData(), request.size(), MSG_NOSIGNAL);

    QByteArray head;
    qint64 taken = 0;
    QElapsedTimer timer;
    timer.start();
    std::vector<char> buffer(1 << 16);
    while (!timer.hasExpired(limit.count()) && (read.length < 0 || read.bodyBytes < read.length)) {
        const qint64 allowed = std::min<qint64>(rate * timer.elapsed() / 1000 - taken, std::ssize(buffer));
        if (allowed <= 0) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        pollfd polled{.fd = socket, .events = POLLIN};
        if (::poll(&polled, 1, 100) <= 0)
            continue;
        const auto got = ::recv(socket, buffer.data(), allowed, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (got <= 0) {
            read.closed = true;
            break;
        }
        taken += got;
        if (read.length >= 0) {
            read.bodyBytes += got;
            continue;
        }
        head.append(buffer.data(), got);
        if (const auto end = head.indexOf("\r\n\r\n"); end >= 0) {
            read.status = head.split(' ').value(1).toInt();
            for (const auto& line : head.first(end).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    read.length = line.mid(15).trimmed().toLongLong();
            }
            read.bodyBytes = head.size() - end - 4;
            if (read.length < 0)
                break;
        }
    }
    return read;
}

// A caller that asks for a large answer from an address of its own and then takes it a few bytes at a time. Its
// connection takes no more than the system must let it, so that the answer waits in the archive.
class SlowReader
{
public:
    SlowReader(QByteArray source, const QString& server, QByteArray request)
        : m_source(std::move(source))
        , m_server(server)
        , m_request(std::move(request))
    {
        Ask();
    }
    ~SlowReader() { ::close(m_socket); }
    Q_DISABLE_COPY_MOVE(SlowReader)

    // Takes up to `bytes`, and asks again once the archive has closed the connection, though the system may still
    // hold much of what it sent.
    void Take(int bytes)
    {
        QByteArray buffer(bytes, Qt::Uninitialized);
        const auto got = ::recv(m_socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
        pollfd polled{.fd = m_socket, .events = POLLRDHUP};
        const bool closed = ::poll(&polled, 1, 0) > 0 && (polled.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
        if (closed || got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            ++m_asked;
            ::close(m_socket);
            Ask();
        }
    }
    int AskedAgain() const { return m_asked; }

private:
    void Ask()
    {
        if (const auto error = Attempt([&] { m_socket = ConnectFrom(m_source, m_server, true); })) {
            ADD_FAILURE() << error->what();
            return;
        }
        const auto whole = ReadDataRequest(m_server, m_request);
        ::send(m_socket, whole.constData(), whole.size(), MSG_NOSIGNAL);
    }

    QByteArray m_source;
    QString m_server;
    QByteArray m_request;
    int m_socket = -1;
    int m_asked = 0;
};

// Slow readers from 127.0.8.1 on, so many from each address, that take 300 bytes of their answers every 5 s on a
// thread of their own, until they stop.
class SlowCrowd
{
public:
    SlowCrowd(int hosts, int perHost, const QString& server, const QByteArray& request)
    {
        for (int host = 1; host <= hosts; ++host) {
            for (int one = 0; one < perHost; ++one)
                m_readers.push_back(
                    std::make_unique<SlowReader>("127.0.8." + QByteArray::number(host), server, request));
        }
        m_trickle = std::jthread([this] {
            while (!m_done) {
                for (auto& one : m_readers)
                    one->Take(300);
                for (int tick = 0; tick < 50 && !m_done; ++tick)
                    std::this_thread::sleep_for(100ms);
            }
        });
    }
    ~SlowCrowd() { Stop(); }
    Q_DISABLE_COPY_MOVE(SlowCrowd)

    // Gives how often they were cut off and asked again.
    int Stop()
    {
        m_done = true;
        if (m_trickle.joinable())
            m_trickle.join();
        int askedAgain = 0;
        for (const auto& one : m_readers)
            askedAgain += one->AskedAgain();
        return askedAgain;
    }

private:
    std::vector<std::unique_ptr<SlowReader>> m_readers;
    std::atomic<bool> m_done = false;
    std::jthread m_trickle;
};

} // namespace

// Eight users who may read ask for ten million samples each, all at once.
TEST(Crowd, LargeReads)
{
    QProcess server;
    const auto url = "http://" + Serve(server, TenMillionSamples());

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

// Thirty readers from five addresses (127.0.8.1 to 127.0.8.5) ask for a million samples each and take 300 bytes of the
// answer every 5 s, asking again when the archive closes their connection; meanwhile another user, from 127.0.0.1,
// reads a million samples again and again for 45 s.
TEST(Crowd, SlowReaders)
{
    constexpr int Hosts = 5;
    constexpr int ReadersPerHost = 6;
    constexpr int Million = 1'000'000;
    constexpr auto Length = 45s;
    constexpr auto Patience = 15s;
    QProcess server;
    const auto address = Serve(server, TenMillionSamples());
    const Credentials reader{TestArchive::Project, "operator", TestArchive::Password};
    const std::vector<NamedValue> window = {{"Start", FirstSample}, {"End", FirstSample + (Million - 1) * 1000ms}};
    const ReadData call{false, {{sample::SteamPressureTrend, "A", window}}};

    SlowCrowd slow(Hosts, ReadersPerHost, address, Encode(reader, call));
    // They have asked, and the archive holds their answers.
    std::this_thread::sleep_for(5s);

    Trial trial;
    int answered = 0, busy = 0, failed = 0;
    qint64 slowest = 0;
    QElapsedTimer length;
    length.start();
    while (trial.Next() || !length.hasExpired(std::chrono::milliseconds(Length).count())) {
        QElapsedTimer timer;
        timer.start();
        std::optional<std::vector<Recordset>> result;
        const auto error = Attempt([&] { result = Channel("http://" + address, 60s).Send(reader, call); });
        slowest = std::max(slowest, timer.elapsed());
        if (error) {
            ++(IsBusy(*error) ? busy : failed);
            ADD_FAILURE() << "after " << length.elapsed() << " ms: " << error->what();
            continue;
        }
        EXPECT_EQ(result->front().RecordCount(), Million);
        EXPECT_LT(timer.elapsed(), std::chrono::milliseconds(Patience).count()) << "the read took too long";
        ++answered;
    }
    const int askedAgain = slow.Stop();
    trial.Note(answered, "reads of another user answered");
    trial.Note(busy, "refused as busy");
    trial.Note(failed, "failed otherwise");
    trial.Note(slowest, "ms the slowest");
    trial.Note(askedAgain, "times a slow reader was cut and asked again");
    server.kill();
    server.waitForFinished();
}

// As a shift starts: 150 users from 100 addresses (127.0.9.1 to 127.0.9.100) read a million samples again and again, so
// that most of them wait for room, and 40 slow readers from 127.0.8.1 to 127.0.8.5 hold some of it. Meanwhile another
// user, each time from another address of 127.0.35.x, logs in, opens a group of the tree, reads a snapshot value and
// makes an empty call, once a second, 20 times in all. None of these needs more than a little room for data, so none
// should wait for those that need much.
TEST(Crowd, SmallCalls)
{
    constexpr int Readers = 150;
    constexpr int ReaderAddresses = 100;
    constexpr int SlowHosts = 5;
    constexpr int SlowPerHost = 8;
    constexpr int Rounds = 20;
    constexpr int Million = 1'000'000;
    constexpr qint64 MostMedianMs = 100;
    constexpr qint64 MostMs = 1000;
    const auto path = TenMillionSamples();
    // The other user's first login costs a check at the cost of a real installation.
    archive::SetPassword(*archive::OpenArchive(path), "engineer", TestArchive::Password, secrets::HashCost::Normal);
    QProcess server;
    const auto address = Serve(server, path);
    const Credentials reader{TestArchive::Project, "operator", TestArchive::Password};
    const Credentials other{TestArchive::Project, "engineer", TestArchive::Password};
    const std::vector<NamedValue> window = {{"Start", FirstSample}, {"End", FirstSample + (Million - 1) * 1000ms}};
    const auto call = Encode(reader, ReadData{false, {{sample::SteamPressureTrend, "A", window}}});
    const auto read = CallRequest(ReadData::Path, address, call);

    SlowCrowd slow(SlowHosts, SlowPerHost, address, call);
    std::atomic<bool> done = false;
    std::atomic<int> finished = 0, answered = 0, busy = 0, failed = 0;
    std::vector<std::jthread> readers;
    for (int one = 0; one < Readers; ++one) {
        readers.emplace_back([&, source = "127.0.9." + QByteArray::number(one % ReaderAddresses + 1)] {
            for (bool first = true; !done; first = false) {
                const int status = CallAndDrop(source, address, read);
                ++(status == 200 ? answered : status == 503 ? busy : failed);
                if (first)
                    ++finished;
            }
        });
    }
    // Every reader has had its first answer, so the crowd is as it will stay.
    for (int tick = 0; tick < 1200 && finished < Readers; ++tick)
        std::this_thread::sleep_for(100ms);
    ASSERT_EQ(finished, Readers) << "the readers did not all get an answer within two minutes";

    Trial trial;
    std::vector<qint64> times;
    QElapsedTimer length;
    length.start();
    for (int round = 1; round <= Rounds; ++round) {
        // Where they wait for seconds, the rounds end with the time allowed.
        if (!trial.Next() && testing::Test::HasFailure() && trial.Left() == 0ms)
            break;
        const auto source = "127.0.35." + QByteArray::number(round);
        const auto call = [&](const char* what, const char* path, const QByteArray& body, int expected) {
            QElapsedTimer timer;
            timer.start();
            const auto answer = Exchange(source, address, CallRequest(path, address, body), 30s);
            times.push_back(timer.elapsed());
            EXPECT_EQ(answer.status, expected) << what;
            EXPECT_LT(times.back(), MostMs) << what << " in round " << round;
            return times.back();
        };
        const auto login = call("the login", LogIn::Path, Encode(other, LogIn()), 200);
        const auto tree = call("the tree", ReadLevels::Path, Encode(other, ReadLevels{{sample::BoilerHouse}}), 200);
        const auto value =
            call("a snapshot", ReadData::Path, Encode(other, ReadData{false, {{sample::SteamPressure}}}), 200);
        const auto empty = call("an empty call", FindProject::Path, {}, 400);
        std::printf("round %d: %lld, %lld, %lld and %lld ms\n", round, static_cast<long long>(login),
                    static_cast<long long>(tree), static_cast<long long>(value), static_cast<long long>(empty));
        while (!length.hasExpired(1000 * round))
            std::this_thread::sleep_for(10ms);
    }
    done = true;
    readers.clear();
    const int askedAgain = slow.Stop();

    auto sorted = times;
    std::ranges::sort(sorted);
    const auto median = sorted.at(sorted.size() / 2);
    EXPECT_LT(median, MostMedianMs) << "the small calls waited behind the readers";
    trial.Note(times.front(), "ms the first login");
    trial.Note(median, "ms the median small call");
    trial.Note(sorted.back(), "ms the slowest");
    trial.Note(answered, "reads answered");
    trial.Note(busy, "refused as busy");
    trial.Note(failed, "failed otherwise");
    trial.Note(askedAgain, "times a slow reader was cut and asked again");
    server.kill();
    server.waitForFinished();
}

// One user on a slow link, 40 KiB/s, reads a million samples (16 MB) from 127.0.8.6, with nobody else reading. The
// answer takes nearly seven minutes at that pace; after 40 s it must still be coming.
TEST(Crowd, SlowLink)
{
    constexpr qint64 Rate = 40 << 10;
    constexpr auto Length = 40s;
    QProcess server;
    const auto address = Serve(server, TenMillionSamples());
    const auto request = ReadMillionSamples(address);

    Trial trial;
    const auto read = ReadAtPace("127.0.8.6", address, request, Rate, Length);
    EXPECT_EQ(read.status, 200);
    EXPECT_FALSE(read.closed) << "the answer was cut after " << read.bodyBytes << " bytes";
    // Most of what the link could carry, whatever the rounds of the machine.
    EXPECT_GT(read.bodyBytes, Rate * std::chrono::seconds(Length).count() / 2);
    trial.Note(read.bodyBytes, "bytes taken in 40 s");
    trial.Note(read.length, "bytes in the answer");
    trial.Note(read.closed ? 1 : 0, "times cut");
    server.kill();
    server.waitForFinished();
}

// Eight users behind one address, 127.0.8.7, as behind a plant's NAT, each read a million samples at once, four of
// them at 512 KiB/s and four at 1 MiB/s. Together they need some 32 million of the 40 million cells.
TEST(Crowd, OneAddress)
{
    constexpr int Users = 8;
    QProcess server;
    const auto address = Serve(server, TenMillionSamples());
    const auto request = ReadMillionSamples(address);

    Trial trial;
    std::atomic<int> answered = 0, busy = 0, cut = 0;
    trial.InParallel(Users, [&](int user, Dice&) {
        const qint64 rate = (user % 2 == 0 ? 512 : 1024) << 10;
        const auto read = ReadAtPace("127.0.8.7", address, request, rate, 90s);
        EXPECT_TRUE(read.Whole()) << "user " << user << ": status " << read.status << ", " << read.bodyBytes << " of "
                                  << read.length << " bytes" << (read.closed ? ", cut" : "");
        ++(read.Whole() ? answered : read.status == 503 ? busy : cut);
    });
    trial.Note(answered, "of 8 answered");
    trial.Note(busy, "refused as busy");
    trial.Note(cut, "cut or unanswered");
    server.kill();
    server.waitForFinished();
}

} // namespace vellum::test
