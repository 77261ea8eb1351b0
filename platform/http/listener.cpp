#include "platform/http/listener.h"

#include "platform/core/error.h"
#include "platform/core/event_log.h"
#include "platform/http/answer_hold.h"
#include "platform/http/ask_again.h"
#include "platform/http/client_address.h"
#include "platform/http/delayed_jobs.h"
#include "platform/http/handler_pool.h"
#include "platform/http/listening_socket.h"

#include <QHash>

#include <microhttpd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_set>

#include <linux/tcp.h>
#include <netdb.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

namespace vellum::http {

namespace {

using namespace std::chrono_literals;

// Milliseconds of a steady clock, never 0.
qint64 Now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
               .count()
         + 1;
}

tcp_info InfoOf(int socket)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0
        || size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return {};
    return info;
}

// What has come from the other end, and what it has taken of what was sent.
quint64 BytesReceived(int socket)
{
    return InfoOf(socket).tcpi_bytes_received;
}

quint64 BytesTaken(int socket)
{
    return InfoOf(socket).tcpi_bytes_acked;
}

constexpr quint64 Uncounted = std::numeric_limits<quint64>::max();

enum class Phase {
    Head,     // waits for a request, or for the rest of its head
    Body,     // waits for the rest of its body
    Handling, // rests while the handler works
    Answer,   // sends the answer
};

// What is known of one connection, for closing it when a request or its reader is too slow, or to make room.
struct Watch
{
    explicit Watch(int socket)
        : socket(socket)
    {
    }

    const int socket;
    // What the connection counts against, for the limit of connections from one computer.
    QByteArray addressKey;
    // Set last, after what goes with it.
    std::atomic<Phase> phase = Phase::Head;
    // Since when it has waited for its next request: since it opened, or since its last answer was sent.
    std::atomic<qint64> waitingSince = Now();
    // How many bytes the requests before the next one took, Uncounted while that is not known; and when the first byte
    // of the next came (0 while none has).
    std::atomic<quint64> bytesBefore = 0;
    std::atomic<qint64> firstByteAt = 0;
    // By when the body must have come.
    std::atomic<qint64> bodyDue = 0;
    // When the handler began or the answer was given; and, from when the sweeper first saw the answer go, how much its
    // reader had taken by then (Uncounted until it has looked).
    std::atomic<qint64> phaseSince = 0;
    std::atomic<quint64> takenBefore = Uncounted;
    std::atomic<qint64> takenSince = 0;
    // For the sweeper alone: what the reader had taken when the sweeper last saw it take more, and when that was.
    quint64 lastTaken = 0;
    qint64 lastTakenAt = 0;
    // When the first byte of the next request came while this one was handled or answered (0 while none has).
    std::atomic<qint64> nextFirstByteAt = 0;
    // Since when the body has come, and how much of it, for a full listener to tell one that keeps pace.
    std::atomic<qint64> bodySince = 0;
    std::atomic<quint64> bodyCame = 0;

    // For the thread that reads the connection alone: the request line's target, still encoded, as it came; the bytes
    // of the requests before this one (Uncounted once a body came in chunks, whose framing is not seen); and the sizes
    // of this one's head and body.
    QByteArray target;
    quint64 consumed = 0;
    quint64 headSize = 0;
    quint64 bodyBytes = 0;
    qint64 headEnd = 0;
    bool chunked = false;
    qint64 movedAt = 0; // when its last bytes last moved it to the end of the waiting order

    // Under the listener's lock of the watches, and written by the thread that reads the connection alone: what the
    // answer that is being sent holds for its owner.
    std::shared_ptr<AnswerHold> hold;
    // Under the listener's lock of the watches.
    bool cut = false;
    // Under its lock of the waiting order: the connection's place there, or among the others once it has been passed
    // over while its request was handled or answered.
    std::list<Watch*>::iterator place;
    bool placed = false;
    bool waits = false;
};

Watch* WatchOf(MHD_Connection* connection)
{
    const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<Watch*>(info->socket_context) : nullptr;
}

// An answer as the library takes it. It is put together on the thread that made it, since the threads of the network
// are the busier ones.
class Prepared
{
public:
    explicit Prepared(Response response)
        : m_status(static_cast<unsigned>(response.status))
        , m_hold(std::move(response.hold))
    {
        // The body is handed over rather than copied; it can be a million samples.
        auto body = std::make_unique<QByteArray>(std::move(response.body));
        m_answer = MHD_create_response_from_buffer_with_free_callback_cls(
            body->size(), const_cast<char*>(body->constData()),
            [](void* owned) { delete static_cast<QByteArray*>(owned); }, body.get());
        if (!m_answer)
            return;
        std::ignore = body.release();
        // The library refuses a header with a line break in it, so a value cannot add headers of its own.
        for (const Header& header : std::as_const(response.headers))
            MHD_add_response_header(m_answer, header.name.constData(), header.value.constData());
    }
    ~Prepared()
    {
        if (m_answer)
            MHD_destroy_response(m_answer);
    }
    Prepared(Prepared&& other) noexcept
        : m_status(other.m_status)
        , m_answer(std::exchange(other.m_answer, nullptr))
        , m_hold(std::move(other.m_hold))
    {
    }
    Prepared& operator=(Prepared&&) = delete;
    Q_DISABLE_COPY(Prepared)

    MHD_Result QueueOn(MHD_Connection* connection)
    {
        if (!m_answer)
            return MHD_NO;
        return MHD_queue_response(connection, m_status, m_answer);
    }

    std::shared_ptr<AnswerHold> TakeHold() { return std::move(m_hold); }

private:
    unsigned m_status;
    MHD_Response* m_answer = nullptr;
    std::shared_ptr<AnswerHold> m_hold;
};

// One request, from the end of its head until it is answered.
struct Exchange
{
    const Listener::Handler* handler;
    MHD_Connection* connection;
    Watch* watch;
    Request request;
    bool tooLarge = false;
    // Given by the handler's thread before it hands the connection back.
    std::optional<Prepared> answer;
};

Response Answer(const Exchange& exchange)
{
    try {
        return (*exchange.handler)(exchange.request);
    } catch (const std::exception& error) {
        ReportEvent({"Vellum", EventType::Error, QString("A request failed: ") + error.what()});
        return PlainText(Status::InternalServerError, "The server could not answer the request.");
    }
}

MHD_Result CollectHeader(void* headers, MHD_ValueKind, const char* name, const char* value)
{
    static_cast<Headers*>(headers)->append(Header{name, value});
    return MHD_YES;
}

QByteArray PeerOf(MHD_Connection* connection)
{
    const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    char host[INET6_ADDRSTRLEN] = "";
    if (info) {
        const socklen_t size = info->client_addr->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        getnameinfo(info->client_addr, size, host, sizeof host, nullptr, 0, NI_NUMERICHOST);
    }
    return host;
}

int SocketOf(MHD_Connection* connection)
{
    const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    return info ? info->connect_fd : -1;
}

// The socket stays open while its connection rests, and only the peer's end of the stream or a failure show here.
bool HasHungUp(int socket)
{
    pollfd polled{.fd = socket, .events = POLLRDHUP};
    return socket >= 0 && poll(&polled, 1, 0) > 0 && (polled.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

Response TooLarge()
{
    return PlainText(Status::ContentTooLarge, "The request is too large.");
}

Response Stopping()
{
    return PlainText(Status::ServiceUnavailable, "The server is stopping.");
}

// Every connection is a descriptor, and so is each file and outgoing connection of the handlers.
constexpr rlim_t SpareDescriptors = 1024;

// Raises the allowance of descriptors as far as the system lets it, and gives the connections that fit in it.
unsigned AllowedConnections(unsigned wanted)
{
    const rlim_t needed = wanted + SpareDescriptors;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return wanted;
    if (const rlimit raised{needed, needed}; limit.rlim_max < needed && setrlimit(RLIMIT_NOFILE, &raised) == 0)
        limit = raised;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur >= needed)
        return wanted;

    const auto allowed = static_cast<unsigned>(limit.rlim_cur > 2 * SpareDescriptors ? limit.rlim_cur - SpareDescriptors
                                                                                     : limit.rlim_cur / 2);
    static std::once_flag said;
    std::call_once(said, [&] {
        ReportEvent({"Vellum", EventType::Warning,
                     QString("The system allows this process %1 open files, so it serves at most %2 connections at "
                             "once instead of %3. Allow it %4 or more (LimitNOFILE= in a systemd unit).")
                         .arg(limit.rlim_cur)
                         .arg(allowed)
                         .arg(wanted)
                         .arg(needed)});
    });
    return allowed;
}

constexpr int MostAskedAtTheirDelay = 1000;

// A connection whose bytes keep coming moves to the end of the waiting order at most this often, and a full listener
// looks at most at so many of the longest waiting for one that does not keep pace.
constexpr qint64 MoveEvery = 50;
constexpr int MostLookedAt = 256;

// Threads that wait for the network. Each serves its share of the connections, and does little for each request.
unsigned Pollers()
{
    return std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u);
}

} // namespace

class Listener::Daemon
{
public:
    Daemon(Endpoint endpoint, Handler handler, const Limits& limits)
        : m_endpoint(std::move(endpoint))
        , m_handler(std::move(handler))
        , m_limits(limits)
        , m_capacity(AllowedConnections(std::max(limits.connections, 1u)))
    {
        constexpr unsigned Flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
        // clang-format off
        m_daemon = MHD_start_daemon(Flags, 0, nullptr, nullptr, &Daemon::OnRequest, this,
            MHD_OPTION_LISTEN_SOCKET, OpenListeningSocket(m_endpoint),
            MHD_OPTION_THREAD_POOL_SIZE, Pollers(),
            MHD_OPTION_CONNECTION_LIMIT, m_capacity,
            MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(limits.idleTime.count()),
            MHD_OPTION_NOTIFY_CONNECTION, &Daemon::OnConnection, this,
            MHD_OPTION_URI_LOG_CALLBACK, &Daemon::OnRequestLine, this,
            MHD_OPTION_NOTIFY_COMPLETED, &Daemon::OnCompleted, this,
            MHD_OPTION_END);
        // clang-format on
        if (!m_daemon)
            throw Error(ErrorCode::InputOutput, "Cannot serve on " + m_endpoint.ToText());
        m_sweeper = std::thread([this] { Sweep(); });
    }

    ~Daemon()
    {
        // The handlers that run are waited for, and those that wait their turn are refused, as is any request that
        // comes meanwhile or is asked again later; then the answers go out. The library is not asked to stop listening
        // first: with several network threads it aborts the process when one of them lets go of the listening socket at
        // the same moment.
        m_later.Stop();
        m_handlers.Stop();
        LetAnswersOut();
        {
            const std::lock_guard lock(m_watchMutex);
            m_sweeperStops = true;
        }
        m_sweeperWakes.notify_all();
        m_sweeper.join();
        // It closes the listening socket too.
        MHD_stop_daemon(m_daemon);
    }
    Q_DISABLE_COPY_MOVE(Daemon)

    const Endpoint& Address() const { return m_endpoint; }

private:
    // Once no handler runs: waits until the answers that they gave, and the refusals, have gone, since the library
    // drops what is left of an answer when it closes its connection. The sweeper still cuts a reader that is too slow,
    // and however many requests come meanwhile, the wait lasts no longer than the stop time.
    void LetAnswersOut()
    {
        const auto deadline = std::chrono::steady_clock::now() + m_limits.stopTime;
        const auto answering = [this] {
            const std::lock_guard lock(m_watchMutex);
            return std::ranges::any_of(m_watches, [](const Watch* watch) {
                const auto phase = watch->phase.load();
                return !watch->cut && (phase == Phase::Handling || phase == Phase::Answer);
            });
        };
        while (answering() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(2ms);
    }

    static void OnConnection(void* self, MHD_Connection* connection, void** context,
                             MHD_ConnectionNotificationCode code)
    {
        auto& daemon = *static_cast<Daemon*>(self);
        const std::lock_guard lock(daemon.m_watchMutex);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            auto* watch = new Watch(info ? info->connect_fd : -1);
            if (daemon.m_watches.size() + 1 >= daemon.m_capacity)
                daemon.MakeRoom();
            daemon.m_watches.insert(watch);
            daemon.Waits(*watch);
            *context = watch;
            // Counted by computer rather than by address, as the library would: an IPv6 one holds a whole /64.
            if (daemon.m_limits.connectionsPerAddress > 0) {
                watch->addressKey = AddressKey(PeerOf(connection));
                if (++daemon.m_connectionsOf[watch->addressKey] > daemon.m_limits.connectionsPerAddress)
                    shutdown(watch->socket, SHUT_RDWR);
            }
        } else if (auto* watch = static_cast<Watch*>(std::exchange(*context, nullptr))) {
            if (const auto counted = daemon.m_connectionsOf.find(watch->addressKey);
                counted != daemon.m_connectionsOf.end() && --*counted == 0)
                daemon.m_connectionsOf.erase(counted);
            // Before the library closes the socket, so that the sweeper cannot touch another one of that number.
            daemon.m_watches.erase(watch);
            daemon.Unplace(*watch);
            delete watch;
        }
    }

    static void* OnRequestLine(void* self, const char* target, MHD_Connection* connection)
    {
        if (auto* watch = WatchOf(connection)) {
            watch->target = target;
            qint64 none = 0;
            watch->firstByteAt.compare_exchange_strong(none, Now());
            static_cast<Daemon*>(self)->BytesCame(*watch);
        }
        return nullptr;
    }

    static void OnCompleted(void* self, MHD_Connection* connection, void** exchange, MHD_RequestTerminationCode code)
    {
        auto& daemon = *static_cast<Daemon*>(self);
        delete static_cast<Exchange*>(std::exchange(*exchange, nullptr));
        if (code == MHD_REQUEST_TERMINATED_COMPLETED_OK)
            MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT,
                                      static_cast<unsigned>(daemon.m_limits.idleTime.count()));
        if (auto* watch = WatchOf(connection)) {
            if (watch->hold) {
                const std::lock_guard lock(daemon.m_watchMutex);
                watch->hold.reset();
            }
            // The next head's time runs from its first byte, which may have come while this request was answered.
            // Where it is not known how many bytes this one took, the sweeper counts those that have come by its
            // next round; those of the next head come later, or show as its request line.
            watch->firstByteAt = watch->nextFirstByteAt.load();
            watch->bytesBefore = watch->consumed;
            watch->waitingSince = Now();
            watch->phase = Phase::Head;
            daemon.Waits(*watch);
        }
    }

    // The connections, the one whose last byte came or went longest ago first. Each goes to the end when it begins to
    // wait again, as the bytes of its request come, and as the sweeper sees its reader take more of its answer, so the
    // order costs little to keep, and a newcomer to a full listener finds the one to close at once. A request that has
    // come in whole keeps its place while its handler works, and is passed over there, so that no place is made anew.
    void Waits(Watch& watch)
    {
        const std::lock_guard lock(m_orderMutex);
        if (!watch.placed) {
            watch.place = m_waiting.insert(m_waiting.end(), &watch);
            watch.placed = true;
        } else {
            m_waiting.splice(m_waiting.end(), watch.waits ? m_waiting : m_others, watch.place);
        }
        watch.waits = true;
    }

    // More of a request has come: it goes to the end of the order, as it would if it waited anew.
    void BytesCame(Watch& watch)
    {
        const qint64 now = Now();
        if (now - watch.movedAt < MoveEvery)
            return;
        watch.movedAt = now;
        const std::lock_guard lock(m_orderMutex);
        if (watch.placed && watch.waits)
            m_waiting.splice(m_waiting.end(), m_waiting, watch.place);
    }

    // The reader has taken more of its answer, from wherever the connection was in the order.
    void BytesWent(Watch& watch)
    {
        const std::lock_guard lock(m_orderMutex);
        if (!watch.placed)
            return;
        m_waiting.splice(m_waiting.end(), watch.waits ? m_waiting : m_others, watch.place);
        watch.waits = true;
    }

    void Unplace(Watch& watch)
    {
        const std::lock_guard lock(m_orderMutex);
        if (watch.placed)
            (watch.waits ? m_waiting : m_others).erase(watch.place);
    }

    // With the lock of the watches: closes the connection whose last byte is oldest, passing over one whose body or
    // answer keeps pace as long as another is left. Those whose handlers work, and answers that the sweeper has not
    // looked at yet, are left alone, and wait among the others until they wait for bytes again or the sweeper sees
    // their readers take some.
    void MakeRoom()
    {
        const std::lock_guard lock(m_orderMutex);
        const qint64 now = Now();
        auto chosen = m_waiting.end();
        int looked = 0;
        for (auto at = m_waiting.begin(); at != m_waiting.end() && looked < MostLookedAt;) {
            Watch& watch = **at;
            const auto phase = watch.phase.load();
            if (watch.cut || phase == Phase::Handling || (phase == Phase::Answer && watch.takenBefore == Uncounted)) {
                watch.waits = false;
                m_others.splice(m_others.end(), m_waiting, at++);
                continue;
            }
            ++looked;
            if (chosen == m_waiting.end())
                chosen = at;
            if (!KeepsPace(watch, now)) {
                chosen = at;
                break;
            }
            ++at;
        }
        if (chosen == m_waiting.end())
            return;
        Watch& closing = **chosen;
        closing.waits = false;
        m_others.splice(m_others.end(), m_waiting, chosen);
        Cut(closing);
    }

    // With the lock of the watches: whether its body has come, or its reader has taken its answer, at the pace that a
    // body's time asks, with a second's allowance.
    bool KeepsPace(const Watch& watch, qint64 now) const
    {
        const auto pace = [&](quint64 bytes, qint64 since) {
            return static_cast<qint64>(bytes) * 1000 >= m_limits.minimumRate * (now - since - 1000);
        };
        switch (watch.phase.load()) {
        case Phase::Body:
            return pace(watch.bodyCame, watch.bodySince);
        case Phase::Answer: {
            const quint64 before = watch.takenBefore;
            return before != Uncounted && pace(watch.lastTaken - before, watch.takenSince);
        }
        default:
            return false;
        }
    }

    // With the lock. The library sees the end of the stream, and closes the connection as its own. What is left of an
    // answer is dropped then, rather than kept by the system for a reader who does not take it.
    static void Cut(Watch& watch)
    {
        if (watch.phase == Phase::Answer) {
            const linger drop{.l_onoff = 1, .l_linger = 0};
            setsockopt(watch.socket, SOL_SOCKET, SO_LINGER, &drop, sizeof drop);
        }
        shutdown(watch.socket, SHUT_RDWR);
        watch.cut = true;
    }

    // Gives the answer, whose reader the sweeper watches from now on. The reader may take it at any pace, as long as it
    // takes some of it now and then. The library's own time-out counts from its last write, which with a large buffer
    // can lie long before a slow reader's last byte, so it is off until the answer has gone.
    MHD_Result Give(MHD_Connection* connection, Watch* watch, Prepared answer)
    {
        if (watch) {
            watch->takenBefore = Uncounted;
            watch->phaseSince = Now();
            if (auto hold = answer.TakeHold()) {
                const std::lock_guard lock(m_watchMutex);
                watch->hold = std::move(hold);
            }
            watch->phase = Phase::Answer;
        }
        MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, 0u);
        return answer.QueueOn(connection);
    }

    // Called once for the head, once for each piece of the body, once more at its end, and again when resumed.
    static MHD_Result OnRequest(void* self, MHD_Connection* connection, const char* path, const char* method,
                                const char*, const char* piece, size_t* pieceSize, void** state)
    {
        auto& daemon = *static_cast<Daemon*>(self);
        if (!*state) {
            auto* watch = WatchOf(connection);
            auto* exchange = new Exchange{&daemon.m_handler, connection, watch};
            *state = exchange;
            Request& request = exchange->request;
            request.target = watch ? std::move(watch->target) : QByteArray(path);
            request.method = method;
            const char* announced = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Content-Length");
            const quint64 length = announced ? QByteArray(announced).toULongLong() : 0;
            exchange->tooLarge = length > quint64(daemon.m_limits.bodySize);
            if (watch)
                daemon.BodyBegins(connection, *watch, announced ? length : Uncounted);
            return exchange->tooLarge ? daemon.Give(connection, watch, Prepared(TooLarge())) : MHD_YES;
        }

        auto& exchange = *static_cast<Exchange*>(*state);
        Watch* watch = exchange.watch;
        if (const auto size = static_cast<qsizetype>(std::exchange(*pieceSize, 0)); size > 0) {
            // No answer can be given in the middle of a body, so the excess is read and dropped.
            exchange.tooLarge |= exchange.request.body.size() + size > daemon.m_limits.bodySize;
            if (!exchange.tooLarge)
                exchange.request.body.append(piece, size);
            if (watch)
                daemon.BodyGoesOn(*watch, static_cast<quint64>(size));
            return MHD_YES;
        }
        if (exchange.answer)
            return daemon.Give(connection, watch, *std::exchange(exchange.answer, std::nullopt));
        if (exchange.tooLarge) {
            // What the rest of the stream holds is not known.
            if (watch)
                watch->consumed = Uncounted;
            return daemon.Give(connection, watch, Prepared(TooLarge()));
        }
        if (watch)
            daemon.HandlerBegins(*watch);
        // The connection rests until the handler's thread hands it back with the answer.
        MHD_suspend_connection(connection);
        if (!daemon.m_handlers.Post(
                // Two references, which the job keeps without taking memory for them.
                [&daemon, &exchange](bool cancelled) { daemon.Run(exchange, cancelled); })) {
            exchange.answer.emplace(Stopping());
            MHD_resume_connection(connection);
        }
        return MHD_YES;
    }

    // On a handler's thread, once or, while the handler asks again later, again and again.
    void Run(Exchange& exchange, bool cancelled)
    {
        MHD_Connection* connection = exchange.connection;
        auto& request = exchange.request;
        // What the library keeps of the head stays put while the connection rests.
        if (!cancelled && !request.arrived) {
            request.peer = PeerOf(connection);
            request.senderGone = [socket = SocketOf(connection)] { return HasHungUp(socket); };
            MHD_get_connection_values(connection, MHD_HEADER_KIND, &CollectHeader, &request.headers);
            request.arrived = std::chrono::steady_clock::now();
        }
        if (!cancelled) {
            try {
                exchange.answer.emplace(Answer(exchange));
                // Its memory goes back here, on the thread that took it, rather than on the network's thread, which
                // is the busier one and would wait for this thread's allocator.
                request = {};
            } catch (const AskAgainLater& later) {
                // The connection keeps resting, and no thread waits for it. However many wait, asking them again costs
                // the handlers no more than asking a thousand at the delay that they want.
                const auto delay = later.delay * std::max(1, m_later.Waiting() / MostAskedAtTheirDelay);
                if (m_later.Post(delay, [this, &exchange](bool cancelled) { Run(exchange, cancelled); }))
                    return;
                cancelled = true;
            }
        }
        if (cancelled)
            exchange.answer.emplace(Stopping());
        MHD_resume_connection(connection);
    }

    // The head is in, and the body is due: within its time of the end of the head, and a second later for each
    // `minimumRate` bytes that it announces, or, in chunks, as its bytes come. Beyond the largest body no more time is
    // given, since the rest is read only to be dropped.
    void BodyBegins(MHD_Connection* connection, Watch& watch, quint64 announced)
    {
        const auto* head = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
        watch.headSize = head ? head->header_size : 0;
        watch.bodyBytes = 0;
        watch.headEnd = Now();
        watch.chunked = announced == Uncounted
                     && MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Transfer-Encoding") != nullptr;
        watch.bodyDue = BodyDue(watch, announced == Uncounted ? 0 : announced);
        watch.bodySince = watch.headEnd;
        watch.bodyCame = 0;
        watch.phase = Phase::Body;
        BytesCame(watch);
    }

    void BodyGoesOn(Watch& watch, quint64 size)
    {
        watch.bodyBytes += size;
        watch.bodyCame = watch.bodyBytes;
        if (watch.chunked)
            watch.bodyDue = BodyDue(watch, watch.bodyBytes);
        BytesCame(watch);
    }

    qint64 BodyDue(const Watch& watch, quint64 bytes) const
    {
        const auto counted = static_cast<qint64>(std::min(bytes, static_cast<quint64>(m_limits.bodySize)));
        return watch.headEnd + m_limits.bodyTime.count()
             + counted / std::max<qsizetype>(m_limits.minimumRate, 1) * 1000;
    }

    // The request is in. Any byte that comes from now on belongs to the next one.
    void HandlerBegins(Watch& watch)
    {
        if (watch.consumed != Uncounted && !watch.chunked && watch.headSize > 0)
            watch.consumed += watch.headSize + watch.bodyBytes;
        else
            watch.consumed = Uncounted;
        watch.nextFirstByteAt = 0;
        watch.bytesBefore = watch.consumed;
        watch.phaseSince = Now();
        watch.phase = Phase::Handling;
    }

    // Closes the connections whose heads or bodies take too long, those whose readers have taken nothing of their
    // answers for the stall time, and those whose answers' owners want back what they hold. Between requests, the
    // library's own time-out starts again at every byte.
    void Sweep()
    {
        const auto shortest = std::min(m_limits.headTime, m_limits.bodyTime);
        const auto round = std::clamp<std::chrono::milliseconds>(shortest / 20, 10ms, 500ms);
        std::unique_lock lock(m_watchMutex);
        for (qint64 lastRound = Now(); !m_sweeperWakes.wait_for(lock, round, [this] { return m_sweeperStops; });) {
            const qint64 now = Now();
            for (Watch* watch : m_watches) {
                if (!watch->cut && IsTooSlow(*watch, now, lastRound))
                    Cut(*watch);
            }
            lastRound = now;
        }
    }

    // With the lock.
    bool IsTooSlow(Watch& watch, qint64 now, qint64 lastRound)
    {
        switch (watch.phase.load()) {
        case Phase::Head: {
            if (m_limits.headTime <= 0ms)
                return false;
            const qint64 since = watch.waitingSince;
            qint64 firstByte = watch.firstByteAt;
            if (firstByte == 0) {
                const quint64 received = BytesReceived(watch.socket);
                quint64 before = Uncounted;
                if (watch.bytesBefore.compare_exchange_strong(before, received) || received <= before)
                    return false;
                // They came after the last round at the earliest.
                qint64 none = 0;
                firstByte = watch.firstByteAt.compare_exchange_strong(none, std::max(since, lastRound))
                              ? std::max(since, lastRound)
                              : none;
            }
            return now - firstByte >= m_limits.headTime.count() && watch.phase == Phase::Head
                && watch.waitingSince == since;
        }
        case Phase::Body:
            return m_limits.bodyTime > 0ms && now >= watch.bodyDue && watch.phase == Phase::Body;
        case Phase::Handling:
        case Phase::Answer: {
            const qint64 since = watch.phaseSince;
            if (const quint64 before = watch.bytesBefore;
                watch.nextFirstByteAt == 0 && before != Uncounted && BytesReceived(watch.socket) > before)
                watch.nextFirstByteAt = std::max(since, lastRound);
            if (watch.phase != Phase::Answer)
                return false;
            // A hold is there only while its answer goes, and goes under this lock.
            if (watch.hold && watch.hold->Reclaimed())
                return true;
            // Asking the system what the reader has taken costs a call that every answer would pay if it were asked
            // when the answer is given, and most answers are gone before a round comes. So the reader is watched from
            // the first round that sees its answer.
            const quint64 taken = BytesTaken(watch.socket);
            if (watch.takenBefore == Uncounted) {
                watch.lastTaken = taken;
                watch.lastTakenAt = now;
                watch.takenSince = now;
                watch.takenBefore = taken;
                BytesWent(watch);
                return false;
            }
            if (watch.hold)
                watch.hold->Taken(taken - watch.takenBefore, now - watch.takenSince);
            if (taken != watch.lastTaken) {
                watch.lastTaken = taken;
                watch.lastTakenAt = now;
                BytesWent(watch);
                return false;
            }
            return now - watch.lastTakenAt >= std::chrono::milliseconds(m_limits.answerStall).count()
                && m_limits.answerStall > 0s && watch.phase == Phase::Answer && watch.phaseSince == since;
        }
        }
        return false;
    }

    Endpoint m_endpoint;
    Handler m_handler;
    Limits m_limits;
    unsigned m_capacity; // connections at once
    MHD_Daemon* m_daemon = nullptr;

    HandlerPool m_handlers{m_limits.handlers};
    DelayedJobs m_later{m_handlers}; // requests that wait for their turn

    std::mutex m_watchMutex;
    std::condition_variable m_sweeperWakes;
    std::unordered_set<Watch*> m_watches;
    QHash<QByteArray, unsigned> m_connectionsOf; // by AddressKey

    std::mutex m_orderMutex; // taken after the other, if both are
    std::list<Watch*> m_waiting;
    std::list<Watch*> m_others;
    bool m_sweeperStops = false;
    std::thread m_sweeper;
};

Listener::Listener(const Endpoint& endpoint, Handler handler, const Limits& limits)
    : m_daemon(std::make_unique<Daemon>(endpoint, std::move(handler), limits))
{
}

Listener::~Listener() = default;

const Endpoint& Listener::Address() const
{
    return m_daemon->Address();
}

} // namespace vellum::http
