#include "platform/core/event_log.h"
#include "platform/http/answer_hold.h"
#include "platform/http/ask_again.h"
#include "platform/http/client.h"
#include "platform/http/handler_pool.h"
#include "platform/http/listener.h"
#include "tests/support/common/testing.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>

#include <map>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace vellum::test {

using namespace http;

namespace {

QString UrlOf(const Listener& listener)
{
    return "http://" + listener.Address().ToText();
}

Response Echo(const Request& request)
{
    if (request.Path() == "/fail")
        throw Error(ErrorCode::Internal, "a secret reason");
    const Headers headers = {{"X-Seen", request.method + ' ' + request.Path() + ' ' + request.Query() + ' '
                                            + FindHeader(request.headers, "x-sent") + ' ' + request.peer},
                             {"X-Bad", "a\r\nX-Forged: b"}};
    return {Status::Ok, headers, request.body};
}

// A connection of the test's own, so that a request can come in pieces, slowly, or not at all.
class RawConnection
{
public:
    // With a small receive buffer, little of an answer comes until it is read.
    explicit RawConnection(const Listener& listener, const char* source = "127.0.0.1", int receiveBuffer = 0)
        : m_socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        if (receiveBuffer > 0)
            setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in from{.sin_family = AF_INET};
        sockaddr_in to{.sin_family = AF_INET, .sin_port = htons(listener.Address().port)};
        inet_pton(AF_INET, source, &from.sin_addr);
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        EXPECT_EQ(bind(m_socket, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
        EXPECT_EQ(connect(m_socket, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    }
    ~RawConnection() { close(m_socket); }
    Q_DISABLE_COPY_MOVE(RawConnection)

    void Send(const QByteArray& bytes) const { send(m_socket, bytes.constData(), bytes.size(), MSG_NOSIGNAL); }

    // Sends a whole request, and gives the status of its answer; 0 when none comes.
    int Ask(const QByteArray& path = "/")
    {
        Send("GET " + path + " HTTP/1.1\r\nHost: test\r\n\r\n");
        return Answer();
    }

    // Takes the next whole answer, and gives its status; 0 when none comes.
    int Answer()
    {
        while (!m_received.contains("\r\n\r\n") && Receive(5s)) {
        }
        const auto end = m_received.indexOf("\r\n\r\n");
        if (end < 0)
            return 0;
        const auto head = m_received.first(end);
        const auto length = FindHeader(HeadersOf(head), "Content-Length").toLongLong();
        while (m_received.size() < end + 4 + length && Receive(5s)) {
        }
        m_received.remove(0, end + 4 + length);
        return head.mid(9, 3).toInt();
    }

    // Takes what has come and drops it, and gives how much has come since the connection opened.
    qsizetype Drain()
    {
        while (Receive(0ms))
            m_received.clear();
        return m_total;
    }

    // True once something has come to be read, which is left unread.
    bool HasSomethingWithin(std::chrono::milliseconds limit) const
    {
        pollfd ready{.fd = m_socket, .events = POLLIN};
        return poll(&ready, 1, static_cast<int>(limit.count())) > 0;
    }

    // Takes at most that much of what has come, as a reader who is slow on purpose; false once the connection is
    // closed.
    bool Take(qsizetype most)
    {
        QByteArray buffer(most, Qt::Uninitialized);
        const auto size = recv(m_socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
        m_closed = size == 0 || (size < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        m_total += std::max<qsizetype>(size, 0);
        return !m_closed;
    }

    // True when the server closes the connection within that time.
    bool IsClosedWithin(std::chrono::milliseconds limit)
    {
        QElapsedTimer timer;
        timer.start();
        while (!timer.hasExpired(limit.count())) {
            if (!Receive(limit - std::chrono::milliseconds(timer.elapsed())))
                return m_closed;
        }
        return false;
    }

private:
    static Headers HeadersOf(const QByteArray& head)
    {
        Headers headers;
        for (const auto& line : head.split('\n')) {
            if (const auto colon = line.indexOf(':'); colon > 0)
                headers.append({line.first(colon), line.mid(colon + 1).trimmed()});
        }
        return headers;
    }

    // False when nothing came in time, or the connection is closed.
    bool Receive(std::chrono::milliseconds limit)
    {
        pollfd ready{.fd = m_socket, .events = POLLIN};
        if (m_closed || poll(&ready, 1, static_cast<int>(std::max<qint64>(limit.count(), 0))) <= 0)
            return false;
        char buffer[4096];
        const auto size = recv(m_socket, buffer, sizeof buffer, 0);
        m_closed = size <= 0;
        if (size > 0) {
            m_received.append(buffer, size);
            m_total += size;
        }
        return size > 0;
    }

    int m_socket;
    QByteArray m_received;
    qsizetype m_total = 0;
    bool m_closed = false;
};

int ThreadCount()
{
    QFile status("/proc/self/status");
    EXPECT_TRUE(status.open(QIODevice::ReadOnly));
    for (const auto& line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    }
    return 0;
}

} // namespace

TEST(Http, CarriesARequestAndItsAnswer)
{
    const Listener listener({}, Echo);
    Client client(UrlOf(listener), 30s);
    const QByteArray body = QByteArray(300000, 'x') + '\0' + "end";

    const Response response = client.Send({"POST", "/a%20b?c=%26", {{"X-Sent", "yes"}}, body});
    EXPECT_EQ(response.status, Status::Ok);
    EXPECT_EQ(FindHeader(response.headers, "X-Seen"), "POST /a b c=%26 yes 127.0.0.1");
    EXPECT_EQ(FindHeader(response.headers, "X-Forged"), "");
    EXPECT_TRUE(response.body == body);
}

// The network threads are busy with their own sockets while the listener stops; the library once aborted the process
// when one of them let go of the listening socket at the same moment.
TEST(Http, StopsWhileItsThreadsAreAtWork)
{
    const auto openFiles = [] { return QDir("/proc/self/fd").count(); };
    const auto filesBefore = openFiles();
    for (int stop = 0; stop < 1000; ++stop) {
        const Listener listener({}, Echo);
        Client client(UrlOf(listener), 30s);
        ASSERT_EQ(client.Send({"GET", "/", {}, {}}).status, Status::Ok) << stop;
    }
    EXPECT_EQ(openFiles(), filesBefore) << "a listening socket was left open";
}

TEST(Http, BoundsSizesInBothDirections)
{
    const Listener listener({}, Echo, {.bodySize = 100});
    Client client(UrlOf(listener), 30s, 50);
    const QByteArray tooMuch(101, 'x');
    EXPECT_EQ(client.Send({"POST", "/", {}, tooMuch}).status, Status::ContentTooLarge);
    EXPECT_EQ(client.Send({"POST", "/", {{"Transfer-Encoding", "chunked"}}, tooMuch}).status, Status::ContentTooLarge);
    EXPECT_TRUE(Raises(ClientError::TooLarge, [&] { client.Send({"POST", "/", {}, QByteArray(51, 'x')}); }));
}

TEST(Http, LogsAFailedHandlerAndKeepsTheReasonFromTheVisitor)
{
    QString logged;
    const EventLogRedirect log([&](const LogEvent& event) { logged = event.text; });
    const Listener listener({}, Echo);

    const Response response = Client(UrlOf(listener), 30s).Send({"GET", "/fail"});
    EXPECT_EQ(response.status, Status::InternalServerError);
    EXPECT_FALSE(response.body.contains("secret"));
    EXPECT_TRUE(logged.contains("secret"));
}

TEST(Http, ABlockedHandlerHoldsUpOnlyItsOwnCaller)
{
    QSemaphore gate;
    const Listener listener({}, [&](const Request& request) {
        if (request.Path() == "/slow")
            gate.acquire();
        return Response();
    });
    const QSemaphoreReleaser openAtTheEnd(gate);

    EXPECT_TRUE(Raises(ClientError::TimedOut, [&] { Client(UrlOf(listener), 200ms).Send({"GET", "/slow"}); }));
    EXPECT_EQ(Client(UrlOf(listener), 30s).Send({}).status, Status::Ok);
}

// A handler can stop working for a caller that has gone, and go on for one that waits.
TEST(Http, TellsAHandlerWhetherItsSenderIsStillThere)
{
    std::atomic<int> gone = -1;
    std::atomic<bool> began = false;
    const Listener listener({}, [&](const Request& request) {
        began = true;
        QDeadlineTimer patience(request.Path() == "/leaving" ? 5000 : 300);
        while (!request.senderGone() && !patience.hasExpired())
            std::this_thread::sleep_for(5ms);
        gone = request.senderGone() ? 1 : 0;
        return Response();
    });

    EXPECT_EQ(Client(UrlOf(listener), 30s).Send({"GET", "/waiting"}).status, Status::Ok);
    EXPECT_EQ(gone, 0) << "a caller that waits was taken to have gone";

    gone = -1;
    began = false;
    {
        RawConnection leaving(listener);
        leaving.Send("GET /leaving HTTP/1.1\r\nHost: test\r\n\r\n");
        // It leaves once its request is being handled.
        ASSERT_TRUE(WaitUntil([&] { return began.load(); }, 10s));
    }
    EXPECT_TRUE(WaitUntil([&] { return gone >= 0; }, 10s));
    EXPECT_EQ(gone, 1) << "the handler did not see that its caller had gone";
    EXPECT_FALSE(Request().senderGone()) << "without a listener, the sender is taken to wait";
}

TEST(Http, ManyBlockedHandlersHoldUpNoOtherCaller)
{
    // More than there are processors, which the handlers use before more threads are started.
    const auto blocked = static_cast<int>(std::min(std::thread::hardware_concurrency() + 4, 60u));
    QSemaphore gate;
    QSemaphore entered;
    const Listener listener({}, [&](const Request& request) {
        if (request.Path() == "/slow") {
            entered.release();
            gate.acquire();
        }
        return Response();
    });
    std::vector<std::jthread> callers;
    for (int caller = 0; caller < blocked; ++caller)
        callers.emplace_back([&] {
            EXPECT_EQ(Client(UrlOf(listener), 30s).Send({"GET", "/slow"}).status, Status::Ok);
        });
    const QSemaphoreReleaser openAtTheEnd(gate, blocked);
    ASSERT_TRUE(entered.tryAcquire(blocked, 10000));

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Client(UrlOf(listener), 5s).Send({}).status, Status::Ok);
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST(Http, RequestsWaitTheirTurnBeyondTheNumberOfHandlers)
{
    QSemaphore gate;
    QSemaphore entered;
    const Listener listener({},
                            [&](const Request&) {
                                entered.release();
                                gate.acquire();
                                return Response();
                            },
                            {.handlers = 2});
    std::vector<std::jthread> callers;
    for (int caller = 0; caller < 2; ++caller)
        callers.emplace_back([&] { Client(UrlOf(listener), 30s).Send({}); });
    const QSemaphoreReleaser openAtTheEnd(gate, 3);
    ASSERT_TRUE(entered.tryAcquire(2, 10000));

    EXPECT_TRUE(Raises(ClientError::TimedOut, [&] { Client(UrlOf(listener), 300ms).Send({}); }));
    gate.release();
    EXPECT_TRUE(entered.tryAcquire(1, 10000)) << "the one that waited did not come";
}

// While requests are quick, no more of them are worked on at once than the listener is told, whatever the processors.
TEST(Http, WorksOnNoMoreQuickRequestsAtOnceThanItIsTold)
{
    std::atomic<int> now = 0;
    std::atomic<int> most = 0;
    // A handler that the system keeps from running for half a round may rightly be taken for one that waits.
    std::atomic<int> heldUp = 0;
    const Listener listener({},
                            [&](const Request&) {
                                QElapsedTimer timer;
                                timer.start();
                                const int running = ++now;
                                for (int seen = most; seen < running && !most.compare_exchange_weak(seen, running);) {
                                }
                                std::this_thread::sleep_for(1ms);
                                --now;
                                heldUp += timer.elapsed() >= HandlerPool::Round.count() / 2 ? 1 : 0;
                                return Response();
                            },
                            {.handlerThreads = 1});
    {
        std::vector<std::jthread> callers;
        for (int caller = 0; caller < 8; ++caller) {
            callers.emplace_back([&] {
                Client client(UrlOf(listener), 30s);
                for (int request = 0; request < 10; ++request)
                    EXPECT_EQ(client.Send({}).status, Status::Ok);
            });
        }
    }
    EXPECT_LE(most, 1 + heldUp) << heldUp << " held up";
}

TEST(Http, WaitingConnectionsCostNoThread)
{
    const Listener listener({}, Echo, {.connectionsPerAddress = 0});
    const int before = ThreadCount();
    std::vector<std::unique_ptr<RawConnection>> waiting;
    for (int connection = 0; connection < 500; ++connection) {
        waiting.push_back(std::make_unique<RawConnection>(listener));
        if (connection % 2 == 0)
            waiting.back()->Send("GET / HTTP/1.1\r\n");
    }
    EXPECT_EQ(RawConnection(listener).Ask(), 200);
    EXPECT_LT(ThreadCount(), before + 10);
}

TEST(Http, ClosesAConnectionWhoseHeadComesTooSlowly)
{
    const Listener listener({}, Echo, {.headTime = 300ms});
    struct Case
    {
        const char* what;
        QByteArray first;
        QByteArray more;
    };
    for (const auto& [what, first, more] : {Case{"header lines", "GET / HTTP/1.1\r\n", "X-More: a line\r\n"},
                                            Case{"a request line that never ends", "GET /", "a"}}) {
        RawConnection slow(listener);
        QElapsedTimer timer;
        timer.start();
        slow.Send(first);
        bool closed = false;
        while (!timer.hasExpired(3000) && !(closed = slow.IsClosedWithin(50ms)))
            slow.Send(more);
        EXPECT_TRUE(closed) << what;
        EXPECT_GE(timer.elapsed(), 250) << what;
        EXPECT_LT(timer.elapsed(), 1000) << what;
    }
    EXPECT_EQ(RawConnection(listener).Ask(), 200);
}

TEST(Http, TheTimeForAHeadRunsFromItsFirstByteEvenWhenThatCameEarly)
{
    const Listener listener({},
                            [](const Request& request) {
                                if (request.Path() == "/slow")
                                    std::this_thread::sleep_for(1500ms);
                                return Echo(request);
                            },
                            {.headTime = 1000ms});
    const QByteArray slow = "GET /slow HTTP/1.1\r\nHost: test\r\n\r\n";
    const QByteArray next = "GET /next HTTP/1.1\r\n";
    for (const bool together : {true, false}) {
        RawConnection connection(listener);
        QElapsedTimer timer;
        timer.start();
        connection.Send(together ? slow + next : slow);
        if (!together) {
            std::this_thread::sleep_for(200ms);
            connection.Send(next);
        }
        EXPECT_EQ(connection.Answer(), 200) << together;
        bool closed = false;
        while (!timer.hasExpired(4000) && !(closed = connection.IsClosedWithin(100ms)))
            connection.Send("X-More: a line\r\n");
        EXPECT_TRUE(closed) << together;
        // The next head began at once, so it is past its time when the first answer has gone.
        EXPECT_LT(timer.elapsed(), 2000) << together;
    }

    // Whole requests that come together are each answered.
    RawConnection pipelined(listener);
    pipelined.Send("GET /one HTTP/1.1\r\nHost: test\r\n\r\nPOST /two HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"
                   "GET /three HTTP/1.1\r\nHost: test\r\n\r\n");
    for (int answer = 0; answer < 3; ++answer)
        EXPECT_EQ(pipelined.Answer(), 200) << answer;
    std::this_thread::sleep_for(1200ms);
    EXPECT_EQ(pipelined.Ask(), 200);
}

TEST(Http, ClosesAConnectionWhoseBodyComesTooSlowly)
{
    // A second more for each 4,000 bytes announced.
    const Listener listener({}, Echo, {.bodyTime = 300ms, .minimumRate = 4000});
    struct Case
    {
        const char* what;
        QByteArray head;
        QByteArray piece; // every 50 ms
        qint64 earliest;
        qint64 latest; // ms after the head was sent, or 0 when the body comes in time
    };
    const QByteArray post = "POST / HTTP/1.1\r\nHost: test\r\n";
    for (const auto& [what, head, piece, earliest, latest] : {
             Case{"a small body", post + "Content-Length: 100\r\n\r\n", "x", 300, 1000},
             Case{"a body in chunks", post + "Transfer-Encoding: chunked\r\n\r\n", "1\r\nx\r\n", 300, 1000},
             Case{"a large body", post + "Content-Length: 8000\r\n\r\n", "x", 2300, 3000},
             Case{"a large body at the rate", post + "Content-Length: 8000\r\n\r\n", QByteArray(400, 'x'), 0, 0},
         }) {
        RawConnection slow(listener);
        // Before the head goes, so that the listener's time for the body cannot have begun earlier.
        QElapsedTimer timer;
        timer.start();
        slow.Send(head);
        if (latest == 0) {
            // Twice the rate, each piece at its time from the head, so that a late one does not make the next late.
            const auto start = std::chrono::steady_clock::now();
            for (int piece = 0; piece < 20; ++piece) {
                std::this_thread::sleep_until(start + piece * 50ms);
                slow.Send(QByteArray(400, 'x'));
            }
            EXPECT_EQ(slow.Answer(), 200) << what;
            continue;
        }
        bool closed = false;
        while (!timer.hasExpired(latest + 2000) && !(closed = slow.IsClosedWithin(50ms)))
            slow.Send(piece);
        EXPECT_TRUE(closed) << what;
        // The listener counts in whole milliseconds.
        EXPECT_GE(timer.elapsed(), earliest - 1) << what;
        EXPECT_LT(timer.elapsed(), latest) << what;
    }
    EXPECT_EQ(RawConnection(listener).Ask(), 200);
}

// However slowly it comes, a body may take ten seconds, and no more while it is small.
TEST(Http, ByDefaultABodyHasTenSeconds)
{
    const Listener listener({}, Echo);
    RawConnection slow(listener);
    // Before the head goes, so that the listener's ten seconds cannot have begun earlier.
    QElapsedTimer timer;
    timer.start();
    slow.Send("POST / HTTP/1.1\r\nHost: test\r\nContent-Length: 100\r\n\r\n");
    // A byte a second, so that the connection is never idle for long.
    bool closed = false;
    for (int piece = 0; piece < 20 && !(closed = slow.IsClosedWithin(1s)); ++piece)
        slow.Send("x");
    EXPECT_TRUE(closed) << "a body of 100 bytes was let take 20 s";
    // The listener counts in whole milliseconds.
    EXPECT_GE(timer.elapsed(), 9999) << "cut before its ten seconds";
}

// A slow link takes its answer at its own pace for as long as that takes; only a reader that takes nothing at all for
// the stall time is cut, and the answer is let go of then.
TEST(Http, AnAnswerGoesAtItsReadersPaceAndIsCutOnlyWhenItStalls)
{
    const QByteArray large(32 << 20, 'x');
    const Listener listener({},
                            [&](const Request&) {
                                return Response{Status::Ok, {}, large};
                            },
                            {.minimumRate = 8 << 20, .answerStall = 1s});
    RawConnection slow(listener, "127.0.0.1", 16 << 10);
    slow.Send("GET / HTTP/1.1\r\nHost: test\r\n\r\n");
    // Far below the rate that a body must keep, for three times the stall time.
    for (int round = 0; round < 30; ++round) {
        std::this_thread::sleep_for(100ms);
        slow.Take(16 << 10);
    }
    // What the archive keeps for an answer it gives back once the listener has let go of the body, which it does
    // without the reader taking another byte.
    EXPECT_FALSE(large.isDetached()) << "the answer was cut after " << slow.Drain() << " bytes";
    EXPECT_TRUE(WaitUntil([&] { return large.isDetached(); }, 10s)) << "a reader that took nothing was kept";
    EXPECT_TRUE(slow.IsClosedWithin(10s));
    EXPECT_EQ(RawConnection(listener).Ask(), 200);
}

// What an answer holds (room in the archive's budget, say) can be asked back by its owner, who sees the reader's pace.
TEST(Http, CutsAnAnswerWhoseHoldIsReclaimedAndLetsGoOfIt)
{
    const QByteArray large(32 << 20, 'x');
    std::vector<std::shared_ptr<AnswerHold>> holds;
    std::mutex holdsMutex;
    const Listener listener({}, [&](const Request&) {
        const std::lock_guard lock(holdsMutex);
        holds.push_back(std::make_shared<AnswerHold>());
        return Response{Status::Ok, {}, large, holds.back()};
    });
    const auto hold = [&](size_t index) {
        const std::lock_guard lock(holdsMutex);
        return index < holds.size() ? holds.at(index) : nullptr;
    };
    RawConnection quick(listener);
    quick.Send("GET / HTTP/1.1\r\nHost: test\r\n\r\n");
    EXPECT_TRUE(WaitUntil([&] { return quick.Drain() > large.size(); }, 5s));
    ASSERT_TRUE(hold(0));
    hold(0)->Reclaim();
    EXPECT_FALSE(quick.IsClosedWithin(1500ms)) << "a hold reclaimed after its answer went cut the next request";
    EXPECT_EQ(quick.Ask(), 200);
    EXPECT_TRUE(WaitUntil([&] { return quick.Drain() > 2 * large.size(); }, 5s));

    RawConnection stalled(listener, "127.0.0.1", 16 << 10);
    stalled.Send("GET / HTTP/1.1\r\nHost: test\r\n\r\n");
    ASSERT_TRUE(WaitUntil([&] { return hold(2) && hold(2)->Pace(); }, 5s)) << "the owner was not told the pace";
    EXPECT_LT(*hold(2)->Pace(), 8 << 20);
    hold(2)->Reclaim();
    EXPECT_TRUE(WaitUntil([&] { return large.isDetached(); }, 3s)) << "the cut answer was kept";
    EXPECT_TRUE(stalled.IsClosedWithin(3s));
    EXPECT_LT(stalled.Drain(), large.size());
}

// By default a slow link takes its answer at its own pace: a reader of 40 KiB a second is still reading well past the
// ten seconds in which an answer once had to go at 64 KiB a second.
TEST(Http, ByDefaultAnAnswerGoesAtItsReadersPace)
{
    const QByteArray large(32 << 20, 'x');
    const Listener listener({}, [&](const Request&) { return Response{Status::Ok, {}, large}; });
    RawConnection reader(listener, "127.0.0.1", 16 << 10);
    reader.Send("GET / HTTP/1.1\r\nHost: test\r\n\r\n");
    ASSERT_TRUE(reader.HasSomethingWithin(5s));
    // 4 KiB each tenth of a second at most: 40 KiB a second.
    int pieces = 0;
    while (pieces < 130 && reader.Take(4 << 10)) {
        std::this_thread::sleep_for(100ms);
        ++pieces;
    }
    EXPECT_EQ(pieces, 130) << "a reader of 40 KiB a second was cut";
}

// Whose answer is being taken is not idle, however long ago its request came.
TEST(Http, AFullListenerLeavesAnAnswerThatIsBeingTaken)
{
    const QByteArray large(32 << 20, 'x');
    const Listener listener({},
                            [&](const Request& request) {
                                return request.Path() == "/large" ? Response{Status::Ok, {}, large} : Response();
                            },
                            {.connections = 12, .connectionsPerAddress = 0});
    RawConnection reader(listener, "127.0.0.1", 16 << 10);
    reader.Send("GET /large HTTP/1.1\r\nHost: test\r\n\r\n");
    ASSERT_TRUE(reader.HasSomethingWithin(5s)) << "the answer did not begin";
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int connection = 0; connection < 10; ++connection)
        idle.push_back(std::make_unique<RawConnection>(listener));
    ASSERT_EQ(idle.back()->Ask(), 200) << "the listener is not as full as the test means it";
    // The reader goes on taking a little, more slowly than a body must come, for a few of the listener's rounds.
    for (int piece = 0; piece < 15; ++piece) {
        std::this_thread::sleep_for(100ms);
        reader.Take(4 << 10);
    }

    EXPECT_EQ(RawConnection(listener, "127.0.5.200").Ask(), 200);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return std::ranges::any_of(idle, [](const auto& connection) { return connection->IsClosedWithin(0ms); });
        },
        2s))
        << "the newcomer found room without closing a connection";
    EXPECT_TRUE(WaitUntil([&] { return reader.Drain() > large.size(); }, 10s)) << "the answer was cut";
}

TEST(Http, AFullListenerMakesRoomByClosingTheLongestWaiting)
{
    QSemaphore gate;
    QSemaphore entered;
    const Listener listener({},
                            [&](const Request& request) {
                                if (request.Path() == "/slow") {
                                    entered.release();
                                    gate.acquire();
                                }
                                return Response();
                            },
                            {.connections = 12, .connectionsPerAddress = 0});
    const QSemaphoreReleaser openAtTheEnd(gate);
    // The oldest of all, but its handler works, so it is not the one to go.
    RawConnection busy(listener);
    busy.Send("GET /slow HTTP/1.1\r\nHost: test\r\n\r\n");
    ASSERT_TRUE(entered.tryAcquire(1, 10000));
    std::vector<std::unique_ptr<RawConnection>> waiting;
    for (int connection = 0; connection < 10; ++connection) {
        std::this_thread::sleep_for(20ms);
        waiting.push_back(std::make_unique<RawConnection>(listener));
        // Some are idle, and some are half way through a head.
        if (connection % 2 == 1)
            waiting.back()->Send("GET / HTTP/1.1\r\n");
    }
    ASSERT_EQ(waiting.front()->Ask(), 200) << "the listener is not as full as the test means it";

    // The first asked last, so the second has waited longest now, and then the third.
    RawConnection first(listener, "127.0.5.200");
    EXPECT_EQ(first.Ask(), 200);
    EXPECT_TRUE(waiting.at(1)->IsClosedWithin(2s));
    RawConnection second(listener, "127.0.5.201");
    EXPECT_EQ(second.Ask(), 200);
    EXPECT_TRUE(waiting.at(2)->IsClosedWithin(2s));
    EXPECT_FALSE(waiting.at(3)->IsClosedWithin(200ms));
    waiting.at(3)->Send("Host: test\r\n\r\n");
    EXPECT_EQ(waiting.at(3)->Answer(), 200);

    gate.release();
    EXPECT_EQ(busy.Answer(), 200);
}

// An upload whose bytes keep coming is not what a newcomer to a full listener closes, however long ago it opened.
TEST(Http, AFullListenerClosesTheIdleBeforeThoseSending)
{
    const Listener listener({}, Echo, {.connections = 12, .connectionsPerAddress = 0, .minimumRate = 4000});
    const QByteArray piece(500, 'u');
    constexpr int Pieces = 8;
    RawConnection upload(listener);
    upload.Send("POST / HTTP/1.1\r\nHost: test\r\nContent-Length: " + QByteArray::number(Pieces * piece.size())
                + "\r\n\r\n" + piece);
    std::vector<std::unique_ptr<RawConnection>> idle;
    // One after the other, since the network's threads take them in any order.
    for (int connection = 0; connection < 10; ++connection) {
        std::this_thread::sleep_for(20ms);
        idle.push_back(std::make_unique<RawConnection>(listener));
    }
    ASSERT_EQ(idle.back()->Ask(), 200) << "the listener is not as full as the test means it";

    for (int newcomer = 1; newcomer < Pieces; ++newcomer) {
        std::this_thread::sleep_for(100ms);
        upload.Send(piece);
        // Each newcomer waits for the upload's bytes to have come, as the next one would.
        std::this_thread::sleep_for(20ms);
        idle.push_back(std::make_unique<RawConnection>(listener, "127.0.5.200"));
        EXPECT_EQ(idle.back()->Ask(), 200);
        EXPECT_TRUE(idle.at(newcomer - 1)->IsClosedWithin(2s)) << "newcomer " << newcomer;
    }
    EXPECT_EQ(upload.Answer(), 200) << "the upload was closed for a newcomer";
}

// Bytes that keep coming are not enough to be kept: one whose body comes a byte at a time goes before an upload that
// keeps the pace a body must keep, even when the upload's last byte came earlier.
TEST(Http, AFullListenerClosesASlowBodyBeforeAnUploadThatKeepsPace)
{
    const Listener listener({}, Echo, {.connections = 6, .connectionsPerAddress = 0, .minimumRate = 4000});
    // Half of it at once keeps it ahead of that pace for some five seconds.
    RawConnection upload(listener);
    upload.Send("POST / HTTP/1.1\r\nHost: test\r\nContent-Length: 40000\r\n\r\n" + QByteArray(20000, 'u'));
    std::vector<std::unique_ptr<RawConnection>> trickling;
    for (int connection = 0; connection < 4; ++connection) {
        std::this_thread::sleep_for(20ms);
        trickling.push_back(std::make_unique<RawConnection>(listener));
        trickling.back()->Send("POST / HTTP/1.1\r\nHost: test\r\nContent-Length: 1000\r\n\r\nx");
    }
    // Past the second that a body is allowed before its pace counts.
    std::this_thread::sleep_for(1500ms);
    RawConnection newcomer(listener, "127.0.5.200");
    EXPECT_EQ(newcomer.Ask(), 200);
    EXPECT_TRUE(trickling.front()->IsClosedWithin(2s));
    upload.Send(QByteArray(20000, 'u'));
    EXPECT_EQ(upload.Answer(), 200) << "the upload was closed for a newcomer";
}

// Readers that take their answers a little at a time do not keep a full listener from newcomers: the one whose reader
// took its last byte longest ago is closed for one, while a reader that keeps taking is left alone.
TEST(Http, AFullListenerClosesTheReaderThatTookItsLastByteLongestAgo)
{
    const QByteArray large(8 << 20, 'x');
    std::vector<std::shared_ptr<AnswerHold>> holds;
    std::mutex holdsMutex;
    const Listener listener({},
                            [&](const Request& request) {
                                if (request.Path() != "/large")
                                    return Response();
                                const std::lock_guard lock(holdsMutex);
                                holds.push_back(std::make_shared<AnswerHold>());
                                return Response{Status::Ok, {}, large, holds.back()};
                            },
                            {.connections = 6, .connectionsPerAddress = 0});
    std::vector<std::unique_ptr<RawConnection>> readers;
    for (int reader = 0; reader < 5; ++reader) {
        readers.push_back(std::make_unique<RawConnection>(listener, "127.0.0.1", 4 << 10));
        readers.back()->Send("GET /large HTTP/1.1\r\nHost: test\r\n\r\n");
    }
    // The listener watches every reader, and sees all but the last, which came last, take a little more, round after
    // round.
    const auto allWatched = [&] {
        const std::lock_guard lock(holdsMutex);
        return holds.size() == readers.size()
            && std::ranges::all_of(holds, [](const auto& hold) { return hold->Pace().has_value(); });
    };
    for (int round = 0; round < 100 && !allWatched(); ++round) {
        std::this_thread::sleep_for(50ms);
        for (size_t reader = 0; reader + 1 < readers.size(); ++reader)
            readers.at(reader)->Take(512);
    }
    ASSERT_TRUE(allWatched());
    for (int round = 0; round < 30; ++round) {
        std::this_thread::sleep_for(50ms);
        for (size_t reader = 0; reader + 1 < readers.size(); ++reader)
            readers.at(reader)->Take(512);
    }

    RawConnection newcomer(listener, "127.0.5.200");
    EXPECT_EQ(newcomer.Ask(), 200) << "the readers kept the newcomer out";
    EXPECT_TRUE(readers.back()->IsClosedWithin(2s)) << "the reader that took nothing was kept";
    for (size_t reader = 0; reader + 1 < readers.size(); ++reader)
        EXPECT_FALSE(readers.at(reader)->IsClosedWithin(100ms)) << "reader " << reader;
}

TEST(Http, KeepsAQuietConnectionForItsIdleTime)
{
    const Listener listener({}, Echo, {.headTime = 200ms, .idleTime = 2s});
    RawConnection quiet(listener);
    // The time for a head begins with its first byte.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(quiet.Ask("/first"), 200);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(quiet.Ask("/second"), 200);

    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(quiet.IsClosedWithin(5s));
    EXPECT_GE(timer.elapsed(), 1500);
}

TEST(Http, RefusesConnectionsBeyondTheLimitOfAnAddress)
{
    const Listener listener({}, Echo, {.connectionsPerAddress = 2});
    auto first = std::make_unique<RawConnection>(listener);
    RawConnection second(listener);
    EXPECT_EQ(first->Ask(), 200);
    EXPECT_EQ(second.Ask(), 200);
    RawConnection third(listener);
    EXPECT_TRUE(third.IsClosedWithin(2s));
    EXPECT_EQ(RawConnection(listener, "127.0.5.200").Ask(), 200);

    first.reset();
    EXPECT_TRUE(WaitUntil([&] { return RawConnection(listener).Ask() == 200; }, 5s));
}

// The running request's answer is far larger than the system keeps for a connection, and is read only once its
// handler has ended, so that it is still on its way while the listener stops.
TEST(Http, StopsByRefusingTheWaitingAndWaitingForTheRunning)
{
    const QByteArray large(32 << 20, 'x');
    QSemaphore gate;
    QSemaphore entered;
    auto listener = std::make_unique<Listener>(
        Endpoint{},
        [&](const Request&) {
            entered.release();
            gate.acquire();
            return Response{Status::Ok, {}, large};
        },
        Limits{.handlers = 1});
    const auto url = UrlOf(*listener);
    RawConnection running(*listener, "127.0.0.1", 16 << 10);
    running.Send("GET / HTTP/1.1\r\nHost: test\r\n\r\n");
    ASSERT_TRUE(entered.tryAcquire(1, 10000));
    const QSemaphoreReleaser openAtTheEnd(gate);

    // Whether it still waits its turn when the stop begins, or comes after, it is refused at once.
    Status waited{};
    std::optional<Error> waitingFailed;
    std::jthread waiting([&] { waitingFailed = Attempt([&] { waited = Client(url, 10s).Send({}).status; }); });
    std::atomic<bool> stopped = false;
    std::jthread stopping([&] {
        listener.reset();
        stopped = true;
    });
    waiting.join();
    EXPECT_FALSE(waitingFailed) << waitingFailed->Description().toStdString();
    EXPECT_EQ(waited, Status::ServiceUnavailable);
    EXPECT_FALSE(stopped) << "the stop did not wait for the running handler";

    gate.release();
    EXPECT_EQ(running.Answer(), 200);
    EXPECT_GT(running.Drain(), large.size()) << "the stop cut the running request's answer short";
    stopping.join();
    EXPECT_TRUE(stopped);
}

// A reader that takes nothing holds up a stop for the stop time only, long before it would be cut for it.
TEST(Http, AStopWaitsForAnAnswerOnlySoLong)
{
    const QByteArray large(32 << 20, 'x');
    auto listener = std::make_unique<Listener>(
        Endpoint{},
        [&](const Request&) {
            return Response{Status::Ok, {}, large};
        },
        Limits{.stopTime = 300ms});
    RawConnection stalled(*listener, "127.0.0.1", 16 << 10);
    stalled.Send("GET / HTTP/1.1\r\nHost: test\r\n\r\n");
    ASSERT_TRUE(WaitUntil([&] { return !large.isDetached(); }, 5s)) << "no answer was given";
    std::atomic<bool> stopped = false;
    std::jthread stopping([&] {
        listener.reset();
        stopped = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return stopped.load(); }, 5s)) << "the stop waited for the reader";
    // Lets the stop end, if it waited.
    std::ignore = WaitUntil([&] { return stalled.Drain() >= 0 && stopped; });
}

// Requests that wait for their turn are put aside without a thread: with two handlers, forty of them hold up nobody,
// each is asked again with the time at which it came, and they are answered once their turn comes, or when the
// listener stops.
TEST(Http, RequestsAskedAgainLaterHoldNoHandler)
{
    constexpr int Waiting = 40;
    std::atomic<bool> open = false;
    std::atomic<int> asked = 0;
    std::atomic<int> changedArrival = 0;
    std::mutex mutex;
    std::map<QByteArray, std::chrono::steady_clock::time_point> arrivals;
    auto listener = std::make_unique<Listener>(
        Endpoint{},
        [&](const Request& request) {
            if (request.Path() == "/turn" && !open) {
                ++asked;
                const std::lock_guard lock(mutex);
                const auto [first, added] = arrivals.try_emplace(request.Query(), request.arrived.value());
                changedArrival += first->second != request.arrived.value() ? 1 : 0;
                throw AskAgainLater{10ms};
            }
            return Response();
        },
        Limits{.handlers = 2});
    const auto url = UrlOf(*listener);
    const auto wait = [&](Status expected) {
        std::vector<std::jthread> callers;
        for (int caller = 0; caller < Waiting; ++caller)
            callers.emplace_back([&, caller, expected] {
                const auto target = "/turn?" + QByteArray::number(caller);
                Status status{};
                const auto error = Attempt([&] { status = Client(url, 30s).Send({"GET", target}).status; });
                EXPECT_FALSE(error) << target.data() << ": " << error->Description().toStdString();
                EXPECT_EQ(status, expected) << target.data();
            });
        return callers;
    };

    auto callers = wait(Status::Ok);
    ASSERT_TRUE(WaitUntil([&] { return asked > 3 * Waiting; }, 10s));
    const int threads = ThreadCount();
    QElapsedTimer timer;
    timer.start();
    for (int other = 0; other < 5; ++other)
        EXPECT_EQ(Client(url, 5s).Send({}).status, Status::Ok);
    EXPECT_LT(timer.elapsed(), 1000) << "the waiting requests held up another";
    EXPECT_LE(ThreadCount(), threads + 1) << "each waiting request had a thread";
    open = true;
    callers.clear();
    EXPECT_EQ(changedArrival, 0) << "a request was asked again as if it had come later";

    open = false;
    {
        const std::lock_guard lock(mutex);
        arrivals.clear();
    }
    callers = wait(Status::ServiceUnavailable);
    // Every one of them waits, so that the stop finds each put aside.
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(mutex);
        return arrivals.size() == Waiting;
    }));
    listener.reset();
    callers.clear();
}

TEST(Http, SaysOnceWhenTheSystemAllowsFewerConnections)
{
    QStringList logged;
    const EventLogRedirect log([&](const LogEvent& event) { logged << event.text; });
    // More than any system lets a process open.
    const Limits limits{.connections = 100'000'000};
    {
        const Listener first({}, Echo, limits);
        const Listener second({}, Echo, limits);
        EXPECT_EQ(Client(UrlOf(second), 30s).Send({}).status, Status::Ok);
    }
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains("instead of 100000000")) << logged.first();
}

TEST(Http, APortHasOneListenerAtATime)
{
    auto listener = std::make_unique<Listener>(Endpoint::Parse("127.0.0.1:0"), Echo);
    const Endpoint address = listener->Address();
    Client client(UrlOf(*listener), 30s);
    client.Send({});
    EXPECT_TRUE(Raises(ErrorCode::InputOutput, [&] { const Listener second(address, Echo); }));

    listener.reset();
    EXPECT_TRUE(Raises(ClientError::Unreachable, [&] { client.Send({}); }));
    listener = std::make_unique<Listener>(address, Echo);
    EXPECT_EQ(client.Send({}).status, Status::Ok);
}

TEST(Http, ReadsAddresses)
{
    EXPECT_EQ(Endpoint::Parse("8080").ToText(), "127.0.0.1:8080");
    EXPECT_EQ(Endpoint::Parse("[::1]:80").host, "::1");
    for (const QString text : {"", "host", "host:", "host:65536", ":80"})
        EXPECT_TRUE(Raises(ErrorCode::InvalidArgument, [&] { Endpoint::Parse(text); })) << text;
}

} // namespace vellum::test
