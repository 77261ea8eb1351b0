// Crowds of connections into the real programs: slow ones that never finish their heads or their bodies, and many
// ordinary visitors.
#include "tests/faults/harness/trial.h"
#include "tests/support/common/paths.h"
#include "tests/support/site/test_site.h"

#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <unordered_map>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vellum::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// 21 hosts of 100 connections each, from 127.0.4.1 on, each sending one more header line every 10 s and never its end.
constexpr int Attackers = 21;
constexpr int ConnectionsPerAttacker = 100;
constexpr auto TrickleInterval = 10s;
// Until the end of its head, with some allowance for the servers' rounds and for the driver's.
constexpr auto LongestHead = 12s;
// A connection closed sooner than this was refused, not cut short.
constexpr auto RefusalTime = 1s;

// 40 hosts of 250 connections each, from 127.0.4.1 on, each sending a whole head that announces a small body, and then
// one byte of that body every 10 s: as many as the page server holds, each host under its own limit.
constexpr int BodyAttackers = 40;
constexpr int BodiesPerAttacker = 250;
constexpr int BodySize = 1000;
// Until the end of its body: 10 s after its head, which came at once, with some allowance for the servers' rounds.
constexpr auto LongestBody = 12s;

// 10,000 idle connections from the same 40 hosts hold a server full while newcomers come at 2,500 a second, from 25
// hosts of their own; meanwhile three uploads of a megabyte each go at 200 KiB/s from a host of their own.
constexpr int IdleConnections = BodyAttackers * BodiesPerAttacker;
constexpr int NewcomersPerSecond = 2500;
constexpr int NewcomerHosts = 25;
constexpr int Uploads = 3;
constexpr qint64 UploadSize = 1'000'000;
constexpr qint64 UploadRate = 200 << 10;
constexpr auto UploadPatience = 30s;
// A call of the archive that the uploads' bytes do not make, so that they are answered that it is bad.
constexpr char UploadPath[] = "/archive/1/ReadCatalogue";

// Ordinary visitors come from 127.0.5.1 on, at most 100 from any one host.
constexpr auto VisitorPatience = 2s;
constexpr int CrowdSize = 1000;
constexpr auto CrowdPatience = 30s;

enum Target { Archive, Pages, TargetCount };
constexpr std::array<const char*, TargetCount> TargetNames = {"archive", "page server"};

quint32 Host(int third, int fourth)
{
    return 127u << 24 | static_cast<quint32>(third) << 8 | static_cast<quint32>(fourth);
}

sockaddr_in AddressOf(quint32 host, quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(host);
    address.sin_port = htons(port);
    return address;
}

qint64 Milliseconds(Clock::duration length)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(length).count();
}

// A program of the build on a free port of loopback. It dies with the driver.
class Program
{
public:
    Program(const QString& name, const QStringList& arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start(BuildPath("bin/" + name), arguments + QStringList{"--listen", "127.0.0.1:0"});
        EXPECT_TRUE(m_process.waitForReadyRead(60000)) << name << " did not start";
        static const QRegularExpression address(R"(127\.0\.0\.1:(\d+))");
        m_port = address.match(m_process.readLine()).captured(1).toUShort();
        EXPECT_NE(m_port, 0) << name << " did not say where it listens";
    }
    ~Program()
    {
        EXPECT_EQ(m_process.state(), QProcess::Running) << "it ended by itself";
        m_process.kill();
        m_process.waitForFinished();
    }
    Q_DISABLE_COPY_MOVE(Program)

    quint16 Port() const { return m_port; }
    QString Url() const { return "http://127.0.0.1:" + QString::number(m_port); }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// The archive and the page server in front of it, each a process of its own as in a real installation.
class Servers
{
public:
    Servers()
    {
        m_site.archive.Stop();
        m_archive =
            std::make_unique<Program>("vellum-archive", QStringList{"serve", "--db", m_site.archive.DatabasePath()});
        m_site.folder.Set("Server", "Server", m_archive->Url());
        m_pages = std::make_unique<Program>("vellum-server", QStringList{"--app", m_site.folder.app.Path()});
    }

    std::array<quint16, TargetCount> Ports() const { return {m_archive->Port(), m_pages->Port()}; }

private:
    TestSite m_site;
    std::unique_ptr<Program> m_archive;
    std::unique_ptr<Program> m_pages;
};

QByteArray RequestFor(Target target, const char* connection)
{
    // The page server's Home page starts a session, and the session looks the archive up.
    const QByteArray head = target == Pages ? QByteArray("GET / HTTP/1.1\r\nUser-Agent: ") + SupportedBrowser + "\r\n"
                                            : QByteArray("GET / HTTP/1.1\r\n");
    return head + "Host: 127.0.0.1\r\nConnection: " + connection + "\r\n\r\n";
}

struct Answer
{
    Target target;
    bool answered; // a whole answer below 500 came in time
    Clock::duration wait;
    QByteArray firstLine;
    bool upload = false;
    qint64 bodySent = 0; // of an upload, what the server took
};

// The driver's own connections, without an HTTP library, so that they can be as slow as they like. One thread.
class Connections
{
public:
    explicit Connections(const std::array<quint16, TargetCount>& ports)
        : m_ports(ports)
        , m_poll(epoll_create1(EPOLL_CLOEXEC))
    {
        // Each connection is a descriptor, and the usual allowance is only 1,024.
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        EXPECT_GE(limit.rlim_cur, std::max(2 * (Attackers * ConnectionsPerAttacker + CrowdSize),
                                           BodyAttackers * BodiesPerAttacker + CrowdSize)
                                      + 100)
            << "the system allows too few open files for this driver";
    }
    ~Connections()
    {
        for (const auto& [socket, link] : m_links)
            ::close(socket);
        ::close(m_poll);
    }
    Q_DISABLE_COPY_MOVE(Connections)

    // One that sends its request line at once, then a header line every 10 s, and opens again when it is closed.
    void Trickle(Target target, quint32 source) { Open({.kind = Kind::Trickle, .target = target, .source = source}); }

    // One that sends a whole head at once, then a byte of its body every 10 s, and opens again when it is closed.
    void TrickleBody(Target target, quint32 source)
    {
        Open({.kind = Kind::Trickle, .target = target, .source = source, .body = true});
    }

    // One that opens and sends nothing, and opens again when it is closed.
    void Hold(Target target, quint32 source)
    {
        Open({.kind = Kind::Trickle, .target = target, .source = source, .idle = true});
    }

    // One that sends a head and then a body of `size` bytes at `rate` bytes a second, and waits for the whole answer.
    void Upload(Target target, quint32 source, qint64 size, qint64 rate, Clock::duration patience)
    {
        Ask(target, source, patience,
            QByteArray("POST ") + UploadPath
                + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: application/octet-stream\r\n"
                  "Content-Length: "
                + QByteArray::number(size) + "\r\n\r\n",
            size, rate);
    }

    // One that sends a whole request and waits for the whole answer.
    void Visit(Target target, quint32 source, Clock::duration patience)
    {
        Ask(target, source, patience, RequestFor(target, "close"));
    }

    // Serves every connection until that time, or until no visitor waits any more if `untilAnswered`.
    void Pump(Clock::time_point until, bool untilAnswered = false)
    {
        std::array<epoll_event, 256> events{};
        while (Clock::now() < until && !(untilAnswered && m_visitors == 0)) {
            const int count = epoll_wait(m_poll, events.data(), static_cast<int>(events.size()), 20);
            for (int index = 0; index < count; ++index) {
                const int socket = events.at(index).data.fd;
                if (const auto found = m_links.find(socket); found != m_links.end())
                    Serve(socket, found->second, events.at(index).events);
            }
            KeepTime();
        }
    }

    int Waiting() const { return m_visitors; }

    // Takes the visitors' answers that have come since the last call.
    std::vector<Answer> TakeAnswers() { return std::exchange(m_answers, {}); }

    int OpenTrickles() const { return m_trickles; }
    int ClosedTrickles() const { return m_closedTrickles; }
    int RefusedTrickles() const { return m_refusedTrickles; }
    // The longest that any trickling connection has been kept since its first byte, closed or still open.
    Clock::duration LongestKept() const
    {
        auto longest = m_longestKept;
        const auto now = Clock::now();
        for (const auto& [socket, link] : m_links) {
            if (link.kind == Kind::Trickle && link.lines > 0)
                longest = std::max(longest, now - link.opened);
        }
        return longest;
    }

private:
    enum class Kind { Trickle, Visitor };

    struct Link
    {
        Kind kind;
        Target target;
        quint32 source;
        Clock::time_point opened; // for a trickle, when its first byte was sent
        Clock::time_point deadline;
        QByteArray pending;
        QByteArray received;
        int lines = 0;
        bool connected = false;
        bool body = false;   // a trickle that sends its head at once, and then its body a byte at a time
        bool idle = false;   // a trickle that sends nothing at all
        qint64 bodyLeft = 0; // of an upload, still to send at `rate` bytes a second
        qint64 rate = 0;
        qint64 bodySent = 0;
    };

    void Ask(Target target, quint32 source, Clock::duration patience, QByteArray head, qint64 bodyLeft = 0,
             qint64 rate = 0)
    {
        const auto now = Clock::now();
        Open({.kind = Kind::Visitor,
              .target = target,
              .source = source,
              .opened = now,
              .deadline = now + patience,
              .pending = std::move(head),
              .bodyLeft = bodyLeft,
              .rate = rate});
    }

    void Open(Link link)
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket < 0) {
            ADD_FAILURE() << "no socket: " << qt_error_string(errno);
            return;
        }
        const int on = 1;
        setsockopt(socket, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
        const auto source = AddressOf(link.source, 0);
        const auto destination = AddressOf(Host(0, 1), m_ports.at(link.target));
        if (::bind(socket, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0
            || (::connect(socket, reinterpret_cast<const sockaddr*>(&destination), sizeof destination) != 0
                && errno != EINPROGRESS)) {
            ADD_FAILURE() << "cannot connect: " << qt_error_string(errno);
            ::close(socket);
            return;
        }
        epoll_event event{.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP, .data = {.fd = socket}};
        epoll_ctl(m_poll, EPOLL_CTL_ADD, socket, &event);
        (link.kind == Kind::Trickle ? m_trickles : m_visitors) += 1;
        m_links.emplace(socket, std::move(link));
    }

    void Serve(int socket, Link& link, quint32 events)
    {
        if (events & EPOLLOUT) {
            if (!link.connected) {
                int error = 0;
                socklen_t size = sizeof error;
                getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size);
                if (error != 0)
                    return Close(socket, link);
                link.connected = true;
                if (link.kind == Kind::Trickle && link.body)
                    SendLine(link, "POST /?slow HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
                                   "Content-Length: "
                                       + QByteArray::number(BodySize) + "\r\n\r\nx");
                else if (link.kind == Kind::Trickle && link.idle)
                    link.deadline = Clock::time_point::max();
                else if (link.kind == Kind::Trickle)
                    SendLine(link, QByteArray("GET /?slow HTTP/1.1\r\n"));
            }
            Flush(socket, link);
        }
        if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
            char buffer[16384];
            for (;;) {
                const auto size = ::recv(socket, buffer, sizeof buffer, 0);
                if (size > 0) {
                    link.received.append(buffer, size);
                    continue;
                }
                if (size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    break;
                return Close(socket, link);
            }
        }
    }

    void SendLine(Link& link, const QByteArray& line)
    {
        if (link.lines++ == 0)
            link.opened = Clock::now();
        link.deadline = Clock::now() + TrickleInterval;
        link.pending += line;
    }

    void Flush(int socket, Link& link)
    {
        while (!link.pending.isEmpty()) {
            const auto size = ::send(socket, link.pending.constData(), link.pending.size(), MSG_NOSIGNAL);
            if (size <= 0)
                break;
            link.pending.remove(0, size);
        }
        epoll_event event{.events = EPOLLIN | EPOLLRDHUP | (link.pending.isEmpty() ? 0u : EPOLLOUT),
                          .data = {.fd = socket}};
        epoll_ctl(m_poll, EPOLL_CTL_MOD, socket, &event);
    }

    // Sends the trickles' next lines and gives up on late visitors.
    void KeepTime()
    {
        const auto now = Clock::now();
        std::vector<int> late;
        for (auto& [socket, link] : m_links) {
            if (link.bodyLeft > 0 && link.connected && link.pending.size() < 65536)
                SendBody(socket, link, now);
            if (now < link.deadline || (!link.connected && link.kind == Kind::Trickle))
                continue;
            if (link.kind == Kind::Visitor) {
                late.push_back(socket);
            } else {
                SendLine(link, link.body ? QByteArray("x")
                                         : "X-Trickle-" + QByteArray::number(link.lines) + ": the head goes on\r\n");
                Flush(socket, link);
            }
        }
        for (const int socket : late)
            Close(socket, m_links.at(socket));
        // The hosts that trickle come back.
        for (const auto& comeback : std::exchange(m_comebacks, {})) {
            if (now < comeback.at)
                m_comebacks.push_back(comeback);
            else if (comeback.idle)
                Hold(comeback.target, comeback.source);
            else if (comeback.body)
                TrickleBody(comeback.target, comeback.source);
            else
                Trickle(comeback.target, comeback.source);
        }
    }

    // As much more of an upload's body as its pace allows by now.
    void SendBody(int socket, Link& link, Clock::time_point now)
    {
        const qint64 due = std::min(link.bodySent + link.bodyLeft, link.rate * Milliseconds(now - link.opened) / 1000);
        if (due <= link.bodySent)
            return;
        link.pending += QByteArray(due - link.bodySent, 'u');
        link.bodyLeft -= due - link.bodySent;
        link.bodySent = due;
        Flush(socket, link);
    }

    void Close(int socket, Link& link)
    {
        const auto now = Clock::now();
        if (link.kind == Kind::Visitor) {
            --m_visitors;
            const auto firstLine = link.received.left(link.received.indexOf('\r'));
            const int status = firstLine.split(' ').value(1).toInt();
            const bool whole = link.received.contains("\r\n\r\n") && now < link.deadline;
            m_answers.push_back({link.target,
                                 whole && status >= 100 && status<500, now - link.opened, firstLine, link.rate> 0,
                                 link.bodySent - link.pending.size()});
        } else {
            --m_trickles;
            // One that is closed at once was never taken, and comes back a little later.
            const bool refused = !link.connected || now - link.opened < RefusalTime;
            if (refused) {
                ++m_refusedTrickles;
            } else {
                ++m_closedTrickles;
                m_longestKept = std::max(m_longestKept, now - link.opened);
            }
            m_comebacks.push_back({refused ? now + RefusalTime : now, link.target, link.source, link.body, link.idle});
        }
        epoll_ctl(m_poll, EPOLL_CTL_DEL, socket, nullptr);
        ::close(socket);
        m_links.erase(socket);
    }

    struct Comeback
    {
        Clock::time_point at;
        Target target;
        quint32 source;
        bool body;
        bool idle;
    };

    std::array<quint16, TargetCount> m_ports;
    int m_poll;
    std::unordered_map<int, Link> m_links;
    std::vector<Answer> m_answers;
    int m_visitors = 0;
    int m_trickles = 0;
    int m_closedTrickles = 0;
    int m_refusedTrickles = 0;
    Clock::duration m_longestKept{};
    std::vector<Comeback> m_comebacks;
};

// Sends `count` visitors to each server at once, at most 100 from one host, and counts those that got no answer.
std::array<int, TargetCount> SendCrowd(Connections& connections, int count, Clock::duration& slowest)
{
    for (int visitor = 0; visitor < count; ++visitor) {
        for (const Target target : {Archive, Pages})
            connections.Visit(target, Host(5, 10 + visitor / 100), CrowdPatience);
    }
    connections.Pump(Clock::now() + CrowdPatience + 1s, true);
    std::array<int, TargetCount> failures = {};
    for (const auto& answer : connections.TakeAnswers()) {
        failures.at(answer.target) += answer.answered ? 0 : 1;
        slowest = std::max(slowest, answer.wait);
    }
    return failures;
}

} // namespace

// While 2,100 connections trickle into each server, a visitor from elsewhere comes every second, and once a crowd.
TEST(Load, SlowConnections)
{
    const Servers servers;
    Connections connections(servers.Ports());
    for (int attacker = 1; attacker <= Attackers; ++attacker) {
        for (int connection = 0; connection < ConnectionsPerAttacker; ++connection) {
            for (const Target target : {Archive, Pages})
                connections.Trickle(target, Host(4, attacker));
        }
    }
    connections.Pump(Clock::now() + 1s);

    Trial trial;
    std::array<int, TargetCount> visits = {}, answered = {};
    std::array<Clock::duration, TargetCount> slowest = {};
    std::array<int, TargetCount> crowdFailures = {};
    Clock::duration slowestInCrowd{};
    bool crowdSent = false;
    QStringList unanswered;
    const auto started = Clock::now();
    while (trial.Next()) {
        const auto round = Clock::now();
        for (const Target target : {Archive, Pages})
            connections.Visit(target, Host(5, 1), VisitorPatience);
        connections.Pump(round + VisitorPatience + 100ms, true);
        for (const auto& answer : connections.TakeAnswers()) {
            ++visits.at(answer.target);
            answered.at(answer.target) += answer.answered ? 1 : 0;
            slowest.at(answer.target) = std::max(slowest.at(answer.target), answer.wait);
            if (!answer.answered && unanswered.size() < 10)
                unanswered << QString("the %1 answered '%2' after %3 ms")
                                  .arg(TargetNames.at(answer.target), answer.firstLine)
                                  .arg(Milliseconds(answer.wait));
        }
        // Half way, while the slow connections are all open, a crowd of ordinary visitors.
        if (!crowdSent && Clock::now() - started > 5s) {
            crowdSent = true;
            crowdFailures = SendCrowd(connections, CrowdSize, slowestInCrowd);
        }
        connections.Pump(round + 1s);
    }
    // Measured to the end, so that the last line tells the whole story even when it fails.
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join("; ");
    EXPECT_LE(connections.LongestKept(), LongestHead) << "a head was let take longer than 10 s";
    for (const Target target : {Archive, Pages}) {
        EXPECT_EQ(visits.at(target), answered.at(target)) << TargetNames.at(target);
        EXPECT_EQ(crowdFailures.at(target), 0) << TargetNames.at(target);
        trial.Note(answered.at(target),
                   qPrintable(QString("of %1 visitors answered by the %2 within 2 s, slowest in %3 ms")
                                  .arg(visits.at(target))
                                  .arg(TargetNames.at(target))
                                  .arg(Milliseconds(slowest.at(target)))));
        trial.Note(crowdFailures.at(target), qPrintable(QString("of %1 in the crowd unanswered by the %2")
                                                            .arg(crowdSent ? CrowdSize : 0)
                                                            .arg(TargetNames.at(target))));
    }
    trial.Note(Milliseconds(slowestInCrowd), "ms for the crowd's slowest");
    trial.Note(connections.OpenTrickles(), "slow connections open at the end");
    trial.Note(connections.ClosedTrickles(), "closed by the servers");
    trial.Note(connections.RefusedTrickles(), "refusals");
    trial.Note(Milliseconds(connections.LongestKept()), "ms the longest kept");
}

// While 10,000 connections from 40 hosts fill the page server, each sending its body a byte at a time, a visitor from
// elsewhere comes every second.
TEST(Load, SlowBodies)
{
    const Servers servers;
    Connections connections(servers.Ports());
    for (int attacker = 1; attacker <= BodyAttackers; ++attacker) {
        for (int connection = 0; connection < BodiesPerAttacker; ++connection)
            connections.TrickleBody(Pages, Host(4, attacker));
    }
    connections.Pump(Clock::now() + 2s);

    Trial trial;
    int visits = 0, answered = 0;
    Clock::duration slowest{};
    QStringList unanswered;
    while (trial.Next()) {
        const auto round = Clock::now();
        connections.Visit(Pages, Host(5, 1), VisitorPatience);
        connections.Pump(round + VisitorPatience + 100ms, true);
        for (const auto& answer : connections.TakeAnswers()) {
            ++visits;
            answered += answer.answered ? 1 : 0;
            slowest = std::max(slowest, answer.wait);
            if (!answer.answered && unanswered.size() < 10)
                unanswered << QString("answered '%1' after %2 ms").arg(answer.firstLine).arg(Milliseconds(answer.wait));
        }
        connections.Pump(round + 1s);
    }
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join("; ");
    EXPECT_EQ(visits, answered);
    EXPECT_LE(connections.LongestKept(), LongestBody) << "a body was let take longer than it may";
    trial.Note(answered, qPrintable(QString("of %1 visitors answered by the page server within 2 s, slowest in %2 ms")
                                        .arg(visits)
                                        .arg(Milliseconds(slowest))));
    trial.Note(connections.OpenTrickles(), "slow bodies open at the end");
    trial.Note(connections.ClosedTrickles(), "closed by the page server");
    trial.Note(connections.RefusedTrickles(), "refusals");
    trial.Note(Milliseconds(connections.LongestKept()), "ms the longest kept");
}

// 1,000 ordinary visitors at once at each server, over and over.
TEST(Load, Visitors)
{
    const Servers servers;
    Connections connections(servers.Ports());
    Trial trial;
    std::array<int, TargetCount> failures = {};
    Clock::duration slowest{};
    int crowds = 0;
    while (trial.Next()) {
        const auto these = SendCrowd(connections, CrowdSize, slowest);
        ++crowds;
        for (const Target target : {Archive, Pages}) {
            EXPECT_EQ(these.at(target), 0) << TargetNames.at(target) << " left visitors unanswered";
            failures.at(target) += these.at(target);
        }
    }
    trial.Note(crowds * CrowdSize, "visitors at each server");
    trial.Note(failures.at(Archive), "unanswered by the archive");
    trial.Note(failures.at(Pages), "unanswered by the page server");
    trial.Note(Milliseconds(slowest), "ms for the slowest");
}

// While 10,000 idle connections from 40 hosts fill the archive and newcomers come at 2,500 a second, each making room
// for itself, three uploads of a megabyte go at 200 KiB/s.
TEST(Load, Uploads)
{
    const Servers servers;
    Connections connections(servers.Ports());
    for (int connection = 0; connection < IdleConnections; ++connection)
        connections.Hold(Archive, Host(4, 1 + connection / BodiesPerAttacker));
    connections.Pump(Clock::now() + 2s);

    Trial trial;
    int rounds = 0, uploads = 0, uploaded = 0, newcomers = 0, newcomersAnswered = 0;
    qint64 newcomersSent = 0;
    Clock::duration slowest{};
    QStringList failures;
    while (trial.Next()) {
        ++rounds;
        const auto start = Clock::now();
        for (int upload = 0; upload < Uploads; ++upload)
            connections.Upload(Archive, Host(5, 250 + upload), UploadSize, UploadRate, UploadPatience);
        int sent = 0;
        for (auto now = start; connections.Waiting() > 0 && now < start + UploadPatience + 2s; now = Clock::now()) {
            for (const auto due = NewcomersPerSecond * Milliseconds(now - start) / 1000; sent < due; ++sent)
                connections.Visit(Archive, Host(5, 10 + sent % NewcomerHosts), VisitorPatience);
            connections.Pump(now + 5ms);
            for (const auto& answer : connections.TakeAnswers()) {
                if (!answer.upload) {
                    ++newcomers;
                    newcomersAnswered += answer.answered ? 1 : 0;
                    continue;
                }
                ++uploads;
                uploaded += answer.answered ? 1 : 0;
                slowest = std::max(slowest, answer.wait);
                if (!answer.answered && failures.size() < 10)
                    failures << QString("an upload was answered '%1' after %2 ms and %3 bytes")
                                    .arg(answer.firstLine)
                                    .arg(Milliseconds(answer.wait))
                                    .arg(answer.bodySent);
            }
        }
        newcomersSent += sent;
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join("; ");
    EXPECT_EQ(uploads, rounds * Uploads) << "some uploads were never answered";
    EXPECT_GT(newcomersAnswered, 0);
    trial.Note(uploaded,
               qPrintable(QString("of %1 uploads answered, slowest in %2 ms").arg(uploads).arg(Milliseconds(slowest))));
    trial.Note(newcomersSent, "newcomers");
    trial.Note(newcomersAnswered, "of them answered");
    trial.Note(connections.OpenTrickles(), "idle connections open at the end");
    trial.Note(connections.ClosedTrickles(), "closed by the archive");
}

} // namespace vellum::test
