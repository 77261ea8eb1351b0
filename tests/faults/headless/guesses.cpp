// Password guesses, floods of logins and long names, through the login form of the real page server or straight at the
// archive's login call, from loopback addresses of their own (127.0.6.x), so that each stands for another visitor.
#include "archive/protocol/calls.h"
#include "archive/protocol/codes.h"
#include "archive/protocol/wire.h"
#include "archive/sample/sample_plant.h"
#include "archive/server/setup.h"
#include "tests/faults/harness/trial.h"
#include "tests/faults/headless/bound_visitor.h"
#include "tests/support/archive/test_archive.h"
#include "tests/support/common/paths.h"
#include "tests/support/site/test_site.h"
#include "webserver/login/cipher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <atomic>
#include <csignal>
#include <latch>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vellum::test {
namespace {

using namespace std::chrono_literals;

// How often the page server's log counts what it does not write one by one.
constexpr auto LoginLogPeriod = std::chrono::minutes(1);

// A server program for as long as this lives, on a port that the system chooses.
class Program
{
public:
    Program(const QString& program, const QStringList& arguments)
    {
        m_process.setProgram(BuildPath("bin/" + program));
        m_process.setArguments(arguments + QStringList{"--listen", "127.0.0.1:0"});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start();
        if (!m_process.waitForReadyRead(30'000))
            ADD_FAILURE() << program << " did not start";
        m_address = QString(m_process.readLine()).section('/', 2, 2).trimmed();
    }
    ~Program()
    {
        EXPECT_EQ(m_process.state(), QProcess::Running) << "it ended by itself";
        m_process.kill();
        m_process.waitForFinished();
    }
    Q_DISABLE_COPY_MOVE(Program)

    const QString& Address() const { return m_address; }
    QString Url() const { return "http://" + m_address; }

    // What it holds in memory now, in MiB.
    qint64 MemoryInUse() const
    {
        QFile status(QString("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        const auto line = QString(status.readAll()).section("VmRSS:", 1).section('\n', 0, 0);
        return line.simplified().section(' ', 0, 0).toLongLong() / 1024;
    }

private:
    QProcess m_process;
    QString m_address;
};

// From 127.0.6.`address`.
QByteArray GuessHost(int address)
{
    return "127.0.6." + QByteArray::number(address);
}

qint64 MillisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

qint64 Median(std::vector<qint64> values)
{
    if (values.empty())
        return 0;
    std::ranges::nth_element(values, values.begin() + std::ssize(values) / 2);
    return values[values.size() / 2];
}

// The sample plant in the site's folder, hashed at its normal cost. It trusts the page server to name its visitors.
QString CreateGuessedArchive(const TestSite& site)
{
    const auto database = QDir(site.folder.parent.path()).filePath("guessed.db");
    sample::CreateSampleArchive(database, TestArchive::Password, 12h, secrets::HashCost::Normal);
    archive::OpenArchive(database)->Run("INSERT INTO settings VALUES ('trusted_proxies', '127.0.0.1')");
    return database;
}

QString AppFolderFor(const TestSite& site, const Program& archive)
{
    site.folder.Set("Server", "Server", archive.Url());
    return site.folder.app.Path();
}

// An archive, and a page server that asks it.
struct Servers
{
    Servers(const TestSite& site, const QString& database)
        : archive("vellum-archive", {"serve", "--db", database})
        , pages("vellum-server", {"--app", AppFolderFor(site, archive)})
    {
    }

    Program archive;
    Program pages;
};

QString LogOf(const TestFolder& folder)
{
    QString log;
    for (const auto& name : QDir(folder.app.Path()).entryList({"VellumWebServer.log*"}, QDir::Files, QDir::Name))
        log += folder.Read(name);
    return log;
}

// Of the log and its old files, in bytes.
qint64 LogSizeOf(const TestFolder& folder)
{
    qint64 size = 0;
    for (const auto& file : QDir(folder.app.Path()).entryInfoList({"VellumWebServer.log*"}, QDir::Files))
        size += file.size();
    return size;
}

// Runs `work` on `threads` threads, each taking the next of `count` numbers until none is left.
void Spread(int count, int threads, const std::function<void(int)>& work)
{
    std::atomic<int> next = 0;
    std::vector<std::jthread> workers;
    for (int thread = 0; thread < threads; ++thread) {
        workers.emplace_back([&] {
            for (int number; (number = next++) < count;)
                work(number);
        });
    }
}

// How the archive answered a login: in, or the words of its refusal.
struct Refusal
{
    bool in = false;
    qint32 number = 0;
    QString description;

    bool IsThrottled() const { return description.startsWith("Too many logins have failed. Try again in "); }
    bool IsWrong() const { return description == "The user name or the password is wrong."; }
    bool IsCrowded() const
    {
        return number == qint32(ArchiveError::Busy) || number == qint32(ArchiveError::ChecksCrowded);
    }
};

// One login straight at the archive's call, as the controls make it, from `source` and on nobody's behalf.
Refusal ArchiveLogIn(const QByteArray& source, const QString& server, const QString& account, const QString& password)
{
    const auto body =
        protocol::Encode(protocol::Credentials{TestArchive::Project, account, password}, protocol::LogIn());
    const auto head = QByteArray("POST ") + protocol::CallPrefix + protocol::LogIn::Path
                    + " HTTP/1.1\r\nHost: " + server.toLatin1() + "\r\nContent-Type: " + protocol::ContentType
                    + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    const auto answer = Exchange(source, server, head + body);
    if (answer.status == 200)
        return {.in = true};
    protocol::Reader reader(answer.body);
    const auto refusal = reader.Read<protocol::Refusal>();
    return {.number = refusal.number, .description = refusal.description};
}

// The seconds that a throttled login is told to wait, or 0.
int WaitOf(const Refusal& refusal)
{
    return refusal.IsThrottled() ? refusal.description.section(' ', 8, 8).toInt() : 0;
}

} // namespace

// 40 wrong passwords from one address, the right one from it and from another, and a first login while four other
// addresses fire 600 wrong guesses at once through the form and 40 more straight at the archive's call, as a control
// would make them. Those tell what the archive answers a guess that finds the room of checks full: that others go
// first, which the page server does not ask again, and not that it is busy, which it would. Each round has new servers,
// which remember no failure. The archive hashes at its normal cost, and trusts the page server to name its visitors.
TEST(Guess, Passwords)
{
    const TestSite site;
    const auto database = CreateGuessedArchive(site);
    constexpr int Guessers = 4;
    constexpr int Guesses = 600;
    constexpr int CallGuesses = 40;

    Trial trial;
    qint64 slowestOther = 0, slowestFirst = 0, longestFlood = 0;
    int refusedRightOnes = 0, crowdedOut = 0, toldBusy = 0;
    while (trial.Next()) {
        const Servers servers(site, database);
        const auto& server = servers.pages.Address();

        Visitor guesser(GuessHost(10), server);
        guesser.OpenLoginPage();
        for (int guess = 0; guess < 40; ++guess)
            EXPECT_FALSE(guesser.SubmitLogin("operator", QString("guess %1").arg(guess)));
        const bool guesserIn = guesser.SubmitLogin("operator", TestArchive::Password);
        EXPECT_FALSE(guesserIn) << "40 wrong passwords, and then the right one logged in";
        refusedRightOnes += guesserIn ? 0 : 1;
        EXPECT_TRUE(guesser.Message().contains("try again later")) << guesser.Message();

        Visitor other(GuessHost(11), server);
        bool otherIn = false;
        const auto otherTook = MillisecondsOf([&] { otherIn = other.LogIn("operator", TestArchive::Password); });
        EXPECT_TRUE(otherIn) << "another address was locked out too";
        EXPECT_LT(otherTook, 3000);
        slowestOther = std::max(slowestOther, otherTook);

        // Every guess has its session and key first, so that all go off together.
        std::vector<Visitor> flood;
        for (int guess = 0; guess < Guesses; ++guess)
            flood.emplace_back(GuessHost(20 + guess % Guessers), server);
        std::latch ready(Guesses + CallGuesses + 1);
        QElapsedTimer floodTimer;
        std::vector<std::jthread> guessing;
        for (auto& visitor : flood) {
            guessing.emplace_back([&] {
                visitor.OpenLoginPage();
                ready.arrive_and_wait();
                EXPECT_FALSE(visitor.SubmitLogin("engineer", "a guess"));
            });
        }
        std::atomic<int> othersFirst = 0, busy = 0;
        for (int guess = 0; guess < CallGuesses; ++guess) {
            guessing.emplace_back([&, guess] {
                ready.arrive_and_wait();
                const auto answer =
                    ArchiveLogIn(GuessHost(20 + guess % Guessers), servers.archive.Address(), "operator", "a guess");
                EXPECT_FALSE(answer.in);
                othersFirst += answer.number == qint32(ArchiveError::ChecksCrowded) ? 1 : 0;
                busy += answer.number == qint32(ArchiveError::Busy) ? 1 : 0;
            });
        }
        ready.arrive_and_wait();
        floodTimer.start();
        std::this_thread::sleep_for(100ms);
        Visitor first(GuessHost(30), server);
        bool firstIn = false;
        const auto firstTook = MillisecondsOf([&] { firstIn = first.LogIn("engineer", TestArchive::Password); });
        EXPECT_TRUE(firstIn);
        EXPECT_LT(firstTook, 3000) << "a first login waited behind the guesses";
        slowestFirst = std::max(slowestFirst, firstTook);
        guessing.clear();
        longestFlood = std::max(longestFlood, floodTimer.elapsed());
        EXPECT_GT(othersFirst, 0) << "no guess at the archive's call found the room of checks full";
        EXPECT_EQ(busy, 0) << "guesses in a full room of checks were told that the archive is busy";
        crowdedOut += othersFirst;
        toldBusy += busy;

        const auto log = LogOf(site.folder);
        EXPECT_TRUE(log.contains("Too many failed logins, Remote Address:127.0.6.10;"))
            << "the log does not say that the guesser was turned away";
    }
    trial.Note(refusedRightOnes, "right passwords refused after 40 wrong");
    trial.Note(slowestOther, "ms at most for the right one from another address");
    trial.Note(slowestFirst, "ms at most for a first login during 600 guesses");
    trial.Note(longestFlood, "ms at most for the 600 guesses");
    trial.Note(crowdedOut, "guesses at the archive's call told that others go first");
    trial.Note(toldBusy, "told that it is busy");
}

// 800 wrong passwords spread over 200 addresses, 4 from each, which is below the throttle. Meanwhile a visitor from an
// address that has not failed logs in, and Home is asked for five times a second, each time by a new visitor.
TEST(Guess, SpreadGuesses)
{
    const TestSite site;
    const auto database = CreateGuessedArchive(site);
    constexpr int Addresses = 200;
    constexpr int GuessesEach = 4;

    Trial trial;
    qint64 slowestFresh = 0, slowestHome = 0, longestFlood = 0;
    std::vector<qint64> homes;
    std::mutex homesMutex;
    while (trial.Next()) {
        const Servers servers(site, database);
        const auto& server = servers.pages.Address();

        std::vector<Visitor> flood;
        for (int guess = 0; guess < Addresses * GuessesEach; ++guess)
            flood.emplace_back("127.0.7." + QByteArray::number(1 + guess % Addresses), server);
        std::latch ready(std::ssize(flood) + 1);
        std::atomic<int> guessesIn = 0;
        std::vector<std::jthread> guessing;
        for (auto& visitor : flood) {
            guessing.emplace_back([&] {
                visitor.OpenLoginPage();
                ready.arrive_and_wait();
                guessesIn += visitor.SubmitLogin("engineer", "a guess") ? 1 : 0;
            });
        }
        ready.arrive_and_wait();
        QElapsedTimer floodTimer;
        floodTimer.start();

        std::atomic<bool> flooding = true;
        std::jthread reading([&] {
            std::vector<std::jthread> probes;
            for (int probe = 0; flooding; ++probe) {
                probes.emplace_back([&, probe] {
                    Visitor reader(GuessHost(40 + probe % 50), server);
                    const auto took = MillisecondsOf([&] { EXPECT_EQ(reader.Get("/?WCI=Home").status, 200); });
                    const std::lock_guard lock(homesMutex);
                    homes.push_back(took);
                    slowestHome = std::max(slowestHome, took);
                });
                std::this_thread::sleep_for(200ms);
            }
        });
        std::this_thread::sleep_for(1s);
        Visitor fresh(GuessHost(30), server);
        bool freshIn = false;
        const auto freshTook = MillisecondsOf([&] { freshIn = fresh.LogIn("engineer", TestArchive::Password); });
        EXPECT_TRUE(freshIn);
        EXPECT_LT(freshTook, 3000) << "a login from a fresh address waited behind the guesses";
        slowestFresh = std::max(slowestFresh, freshTook);
        guessing.clear();
        longestFlood = std::max(longestFlood, floodTimer.elapsed());
        flooding = false;
        reading.join();
        EXPECT_EQ(guessesIn, 0);
    }
    EXPECT_LT(Median(homes), 1000) << "Home slowed down during the guesses";
    trial.Note(slowestFresh, "ms at most for a login from a fresh address during 800 spread guesses");
    trial.Note(Median(homes), "ms for Home at the median");
    trial.Note(slowestHome, "ms for Home at most");
    trial.Note(longestFlood, "ms at most for the 800 guesses");
}

// Wrong passwords for a real account and for names that no account has, through the login form, each from an address
// that has not failed before. The quickest of each, since a busy machine only ever adds time.
TEST(Guess, UnknownNames)
{
    const TestSite site;
    const auto database = CreateGuessedArchive(site);
    const Servers servers(site, database);

    Trial trial;
    qint64 quickestReal = std::numeric_limits<qint64>::max(), quickestUnknown = quickestReal;
    for (int round = 0; trial.Next(); ++round) {
        const auto refusal = [&](const QString& name) {
            Visitor visitor("127.0." + QByteArray::number(8 + round / 200) + "." + QByteArray::number(1 + round % 200),
                            servers.pages.Address());
            visitor.OpenLoginPage();
            return MillisecondsOf([&] { EXPECT_FALSE(visitor.SubmitLogin(name, "a guess")); });
        };
        // Two guesses an address, below the throttle.
        quickestReal = std::min(quickestReal, refusal("operator"));
        quickestUnknown = std::min(quickestUnknown, refusal(QString("nobody%1").arg(round)));
    }
    EXPECT_GT(quickestUnknown, quickestReal / 2) << "a made-up name is refused sooner than a real one";
    trial.Note(quickestReal, "ms at least to refuse a wrong password");
    trial.Note(quickestUnknown, "ms at least to refuse a name that no account has");
}

// 80 anonymous logins with names of 30,000 characters, each from an address of its own, so that none is throttled.
TEST(Guess, LongNames)
{
    const TestSite site;
    const Program pages("vellum-server", {"--app", site.folder.app.Path()});
    const auto& server = pages.Address();
    const auto logSize = [&] { return LogSizeOf(site.folder); };

    Trial trial;
    qint64 largestGrowth = 0;
    for (int round = 1; trial.Next(); ++round) {
        Visitor engineer(GuessHost(2), server);
        ASSERT_TRUE(engineer.LogIn("engineer", TestArchive::Password));
        const auto before = logSize();
        for (int post = 0; post < 80; ++post) {
            const QString name(30'000, QChar(u'a' + post % 26));
            EXPECT_FALSE(Visitor(GuessHost(100 + post), server).LogIn(name, "wrong"));
        }
        largestGrowth = std::max(largestGrowth, (logSize() - before) / 80);

        const auto log = LogOf(site.folder);
        EXPECT_EQ(log.count("2, Login, engineer logged in, Remote Address:127.0.6.2, "), round)
            << "the posts rolled a login out of the log";
    }
    trial.Note(largestGrowth, "bytes at most in the log for each post");
    trial.Note(logSize(), "bytes in the log and its old files");
}

// 6,000 anonymous requests from four addresses, and then 5,100 logins of one account from four others, five times over:
// a visitor who opened the login page before the requests still logs in with it, and a user who logged in before the
// logins is still logged in. The page server's memory comes back after each round.
TEST(Guess, Sessions)
{
    const TestSite site;
    const Program pages("vellum-server", {"--app", site.folder.app.Path()});
    const auto& server = pages.Address();
    constexpr int Requests = 6000;
    constexpr int Logins = 5100;

    Trial trial;
    int refusedForms = 0, loggedOut = 0;
    qint64 firstMemory = 0, mostMemory = 0, lastMemory = 0;
    // Always five rounds, whatever the time allowed, since the memory is compared over them.
    for (int round = 0; round < 5; ++round) {
        trial.Next();
        Visitor user(GuessHost(2), server);
        ASSERT_TRUE(user.LogIn("engineer", TestArchive::Password));
        Visitor visitor(GuessHost(3), server);
        visitor.OpenLoginPage();

        Spread(Requests, 16, [&](int request) { Visitor(GuessHost(40 + request % 4), server).Get("/?WCI=Login"); });
        const bool formWorked = visitor.SubmitLogin("engineer", TestArchive::Password);
        EXPECT_TRUE(formWorked) << "the form's session was pushed out by the anonymous requests";
        refusedForms += formWorked ? 0 : 1;

        Spread(Logins, 16,
               [&](int login) { Visitor(GuessHost(50 + login % 4), server).LogIn("operator", TestArchive::Password); });
        const bool stillIn = user.Get("/?WCI=UserAdmin").status == 200
                          && user.Get("/?WCI=UserAdmin").body.contains("User</dt><dd>engineer<");
        EXPECT_TRUE(stillIn) << "one account's logins logged another user out";
        loggedOut += stillIn ? 0 : 1;

        lastMemory = pages.MemoryInUse();
        firstMemory = round == 0 ? lastMemory : firstMemory;
        mostMemory = std::max(mostMemory, lastMemory);
        std::printf("round %d: %lld MiB\n", round + 1, static_cast<long long>(lastMemory));
        std::fflush(stdout);
    }
    EXPECT_LE(mostMemory, firstMemory * 12 / 10) << "the memory did not come back after the first round";
    trial.Note(refusedForms, "forms refused after the anonymous requests");
    trial.Note(loggedOut, "users logged out by another's logins");
    trial.Note(firstMemory, "MiB after the first round");
    trial.Note(mostMemory, "MiB at most after a later one");
}

// 1,250 addresses, as a trusted proxy names them, each with 5 failed logins under a name of 256 characters: the
// login before them is still in the log.
TEST(Guess, SpreadNames)
{
    const TestSite site;
    site.folder.Set("Settings", "TrustedProxies", "127.0.6.9");
    const Program pages("vellum-server", {"--app", site.folder.app.Path()});
    const auto& server = pages.Address();
    constexpr int Addresses = 1250;

    Trial trial;
    qint64 slowest = 0;
    int lost = 0;
    for (int round = 1; trial.Next(); ++round) {
        Visitor engineer(GuessHost(2), server);
        ASSERT_TRUE(engineer.LogIn("engineer", TestArchive::Password)) << engineer.Message();
        const auto took = MillisecondsOf([&] {
            Spread(Addresses * 5, 16, [&](int login) {
                const auto address = QString("10.%1.%2.%3").arg(round).arg(login / 5 / 250).arg(login / 5 % 250);
                const QString name(256, QChar(u'a' + login % 26));
                EXPECT_FALSE(
                    Visitor(GuessHost(9), server, std::chrono::seconds(60), address.toLatin1()).LogIn(name, "wrong"));
            });
        });
        slowest = std::max(slowest, took);
        const auto log = LogOf(site.folder);
        const bool kept = log.count("2, Login, engineer logged in, Remote Address:127.0.6.2, ") == round;
        EXPECT_TRUE(kept) << "the failed logins rolled a login out of the log";
        lost += kept ? 0 : 1;
    }
    trial.Note(lost, "rounds whose earlier login was rolled out");
    trial.Note(slowest, "ms at most for the failed logins");
}

// After "operator" from one address is refused for a while, that address sends up to 110,000 logins with made-up names
// straight at the archive's call, as fast as it can within the time allowed, and then tries "operator" five times,
// with a wrong password and with the right one. Each of them is refused by the throttle, and so checks no password.
// Then "operator" from another address, and "engineer" from a fresh one, are in at once. Each round has a new archive,
// which hashes at its normal cost.
TEST(Guess, NameFlood)
{
    const TestSite site;
    const auto database = CreateGuessedArchive(site);
    constexpr int Flood = 110'000;
    constexpr int Threads = 64;

    Trial trial;
    int mostSent = 0, allSent = 0, lifted = 0;
    qint64 longestFlood = 0, slowestOther = 0;
    std::atomic<int> throttled = 0, crowded = 0, wrong = 0, other = 0;
    for (int round = 0; trial.Next(); ++round) {
        const Program archive("vellum-archive", {"serve", "--db", database});
        const auto& server = archive.Address();
        const auto guesser = GuessHost(60);
        for (int guess = 0; guess < 5; ++guess)
            ASSERT_TRUE(ArchiveLogIn(guesser, server, "operator", "a guess").IsWrong());
        // Each refused try doubles the wait.
        int wait = 0;
        for (int attempt = 0; attempt < 20 && wait < 128; ++attempt)
            wait = WaitOf(ArchiveLogIn(guesser, server, "operator", "a guess"));
        ASSERT_GE(wait, 128) << "\"operator\" was not refused";

        const auto floodEnds = std::chrono::steady_clock::now() + std::max(trial.Left() * 2 / 3, 5000ms);
        std::atomic<int> sent = 0;
        const auto took = MillisecondsOf([&] {
            Spread(Flood, Threads, [&](int login) {
                if (std::chrono::steady_clock::now() > floodEnds)
                    return;
                ++sent;
                const auto name = QString("made-up %1 %2").arg(round).arg(login);
                const auto error = Attempt([&] {
                    const auto answer = ArchiveLogIn(guesser, server, name, "a guess");
                    ++(answer.IsThrottled() ? throttled
                       : answer.IsCrowded() ? crowded
                       : answer.IsWrong()   ? wrong
                                            : other);
                });
                other += error ? 1 : 0;
            });
        });
        longestFlood = std::max(longestFlood, took);
        mostSent = std::max(mostSent, sent.load());
        allSent += sent;
        std::printf("round %d: %d logins in %lld ms\n", round + 1, sent.load(), static_cast<long long>(took));
        std::fflush(stdout);

        bool held = true;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const auto answer =
                ArchiveLogIn(guesser, server, "operator", attempt % 2 ? TestArchive::Password : "a guess");
            EXPECT_TRUE(answer.IsThrottled())
                << "try " << attempt + 1
                << " after the flood: " << (answer.in ? "in" : answer.description.toStdString());
            held = held && answer.IsThrottled();
        }
        lifted += held ? 0 : 1;

        for (const auto& [address, account] : {std::pair{GuessHost(61), "operator"}, {GuessHost(62), "engineer"}}) {
            bool in = false;
            const auto otherTook =
                MillisecondsOf([&] { in = ArchiveLogIn(address, server, account, TestArchive::Password).in; });
            EXPECT_TRUE(in) << account << " from another address was turned away after the flood";
            EXPECT_LT(otherTook, 3000) << account << " from another address";
            slowestOther = std::max(slowestOther, otherTook);
        }
    }
    EXPECT_EQ(other, 0) << "answers that were neither a refusal nor crowded";
    trial.Note(mostSent, "made-up names at most in a round");
    trial.Note(longestFlood, "ms at most for them");
    trial.Note(allSent, "in all");
    trial.Note(throttled, "of them refused by the throttle");
    trial.Note(crowded, "crowded");
    trial.Note(wrong, "checked and wrong");
    trial.Note(lifted, "rounds whose refusal the flood lifted");
    trial.Note(slowestOther, "ms at most for a login from another address after it");
}

// After a wrong password from one address, 20,000 logins of one account whose password is known, through the form of
// the real servers, from ten other addresses. The failure is still in the log, and the log's lines account for every
// login: those written one by one, and those that the lines a minute count. One round, whatever the time allowed,
// since the counts are due a minute after they begin.
TEST(Guess, RepeatedLogins)
{
    const TestSite site;
    const auto database = CreateGuessedArchive(site);
    const Servers servers(site, database);
    const auto& server = servers.pages.Address();
    constexpr int Logins = 20'000;

    Trial trial;
    trial.Next();
    EXPECT_FALSE(Visitor(GuessHost(2), server).LogIn("engineer", "a wrong one"));
    std::atomic<int> in = 0;
    QStringList told;
    std::mutex toldMutex;
    const auto took = MillisecondsOf([&] {
        Spread(Logins, 16, [&](int login) {
            Visitor visitor(GuessHost(50 + login % 10), server);
            if (visitor.LogIn("operator", TestArchive::Password)) {
                ++in;
                return;
            }
            const auto message = visitor.Message();
            const std::lock_guard lock(toldMutex);
            if (!told.contains(message))
                told << message;
        });
    });
    if (!told.isEmpty())
        std::printf("those not let in were told: %s\n", qPrintable(told.join(" | ")));
    // The counts of the last minute are written with the next login once they are due.
    std::this_thread::sleep_for(LoginLogPeriod + 2s);
    EXPECT_TRUE(Visitor(GuessHost(3), server).LogIn("engineer", TestArchive::Password));

    const auto log = LogOf(site.folder);
    qint64 counted = 0;
    int summaries = 0;
    for (const auto& line : log.split("\r\n")) {
        if (line.startsWith("2, Login, Repeated logins, Remote Address:127.0.6.")) {
            counted += line.section(';', 2).section(' ', 0, 0).toLongLong();
            ++summaries;
        }
    }
    const auto written =
        log.count(QRegularExpression("2, Login, operator logged in, Remote Address:127\\.0\\.6\\.5\\d, "));
    EXPECT_GE(in, Logins * 99 / 100);
    EXPECT_TRUE(log.contains("2, Login, engineer could not log in, Remote Address:127.0.6.2;"))
        << "the logins rolled the failure before them out of the log";
    EXPECT_EQ(written + counted, in) << "the log does not account for every login";
    trial.Note(in, "logins in");
    trial.Note(Logins - in, "not");
    trial.Note(took, "ms for them");
    trial.Note(written, "written one by one");
    trial.Note(counted, "counted");
    trial.Note(summaries, "lines that count them");
    trial.Note(LogSizeOf(site.folder), "bytes in the log and its old files");
}

// 100 guesses a second through the login form, each under a made-up name and from an address that has not guessed
// before, 6,000 addresses in all, which the archive cannot check as fast as they come. Meanwhile ten users, each at an
// address of its own that has not logged in before, try the right password once a second until they are in, and a
// user who logged in before the guesses logs in again. One round, whatever the time allowed, since it drives the
// archive at its normal cost.
TEST(Guess, FirstLogins)
{
    const TestSite site;
    const auto database = CreateGuessedArchive(site);
    constexpr int Addresses = 6000;
    constexpr int PerSecond = 100;
    constexpr int Users = 10;
    constexpr int MostTries = 20;
    const Servers servers(site, database);
    const auto& server = servers.pages.Address();
    const auto address = [](int number) {
        return "127.0." + QByteArray::number(10 + number / 250) + "." + QByteArray::number(1 + number % 250);
    };
    const auto saysUnreachable = [](const QString& message) { return message.contains("could not connect"); };

    Trial trial;
    trial.Next();
    Visitor returning(GuessHost(2), server);
    ASSERT_TRUE(returning.LogIn("engineer", TestArchive::Password));

    std::atomic<bool> guessing = true;
    std::atomic<int> next = 0, sent = 0, unreachable = 0, guessesIn = 0;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::jthread> guessers;
    for (int thread = 0; thread < 600; ++thread) {
        guessers.emplace_back([&] {
            for (int guess; guessing && (guess = next++) < Addresses;) {
                std::this_thread::sleep_until(start + guess * 1000ms / PerSecond);
                if (!guessing)
                    return;
                ++sent;
                Visitor visitor(address(guess), server);
                Attempt([&] {
                    visitor.OpenLoginPage();
                    if (visitor.SubmitLogin(QString("made-up %1").arg(guess), "a guess"))
                        ++guessesIn;
                    else if (guess % 20 == 0 && saysUnreachable(visitor.Message()))
                        ++unreachable;
                });
            }
        });
    }

    // Once the crowd has built up.
    std::this_thread::sleep_for(10s);
    std::vector<int> tries(Users, 0);
    std::atomic<int> usersUnreachable = 0;
    QStringList messages;
    std::mutex messagesMutex;
    {
        std::vector<std::jthread> users;
        for (int user = 0; user < Users; ++user) {
            users.emplace_back([&, user] {
                Visitor visitor(address(Addresses + user), server);
                for (int attempt = 1; attempt <= MostTries; ++attempt) {
                    const auto began = std::chrono::steady_clock::now();
                    tries[user] = attempt;
                    if (visitor.LogIn("operator", TestArchive::Password))
                        return;
                    const auto message = visitor.Message();
                    usersUnreachable += saysUnreachable(message) ? 1 : 0;
                    if (const std::lock_guard lock(messagesMutex); !messages.contains(message))
                        messages << message;
                    std::this_thread::sleep_until(began + 1s);
                }
                tries[user] = MostTries + 1;
            });
        }
    }
    bool returningIn = false;
    const auto returningTook =
        MillisecondsOf([&] { returningIn = Visitor(GuessHost(2), server).LogIn("engineer", TestArchive::Password); });
    const auto guessedFor =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    guessing = false;
    guessers.clear();

    const auto inWithinFive = std::ranges::count_if(tries, [](int count) { return count <= 5; });
    std::ranges::sort(tries);
    QStringList triesText;
    for (const int count : tries)
        triesText << (count > MostTries ? QString(">%1").arg(MostTries) : QString::number(count));
    std::printf("tries of the ten users: %s\nwhat the others were told: %s\n", qPrintable(triesText.join(' ')),
                qPrintable(messages.join(" | ")));
    std::fflush(stdout);
    EXPECT_EQ(inWithinFive, Users) << "first-time users waited behind the guesses";
    EXPECT_EQ(usersUnreachable, 0) << "users were told that the archive cannot be reached";
    EXPECT_EQ(unreachable, 0) << "guesses were told that the archive cannot be reached";
    EXPECT_EQ(guessesIn, 0);
    EXPECT_TRUE(returningIn);
    EXPECT_LT(returningTook, 3000) << "a returning user waited behind the guesses";
    trial.Note(inWithinFive, "of ten first-time users in within five tries");
    trial.Note(tries.back(), "tries at most");
    trial.Note(usersUnreachable, "of their tries told the archive cannot be reached");
    trial.Note(unreachable, "of every twentieth guess told so");
    trial.Note(returningTook, "ms for a returning user");
    trial.Note(sent * 1000 / std::max<qint64>(guessedFor.count(), 1), "guesses a second");
}

// Behind a trusted proxy, a visitor's address is refused after its failed logins. Then up to 150,000 group logins
// with names too long to ask the archive about, each from another address that the proxy names, within the time
// allowed; and the refused address is still refused, while a fresh one is in at once. Each round has a new page
// server.
TEST(Guess, ProxiedFlood)
{
    const TestSite site;
    site.folder.Set("Settings", "TrustedProxies", "127.0.6.9");
    site.folder.Set("Settings", "ConnectionsPerAddress", "0");
    constexpr int Flood = 150'000;
    const auto proxy = GuessHost(9);
    const QByteArray flooding = "/?WCI=Home&GroupLogin=true&password=x&username=" + QByteArray(300, 'a');

    Trial trial;
    int mostSent = 0, lifted = 0;
    qint64 longestFlood = 0, slowestFresh = 0;
    for (int round = 0; trial.Next(); ++round) {
        const Program pages("vellum-server", {"--app", site.folder.app.Path()});
        const auto& server = pages.Address();
        const QByteArray refused = "192.0.2." + QByteArray::number(1 + round % 250);
        const auto refusedBy = [&](Visitor& visitor) {
            return visitor.Message().contains("Too many logins have failed from your address");
        };
        Visitor guesser(proxy, server, 60s, refused);
        for (int guess = 0; guess < 12; ++guess)
            EXPECT_FALSE(guesser.LogIn("nobody", "a guess"));
        ASSERT_TRUE(refusedBy(guesser)) << guesser.Message().toStdString();

        const auto floodEnds = std::chrono::steady_clock::now() + std::max(trial.Left() * 2 / 3, 5000ms);
        std::atomic<int> sent = 0;
        const auto took = MillisecondsOf([&] {
            Spread(Flood, 16, [&](int login) {
                if (std::chrono::steady_clock::now() > floodEnds)
                    return;
                ++sent;
                const auto address =
                    QString("10.%1.%2.%3").arg(4 * round + (login >> 16)).arg(login >> 8 & 255).arg(login & 255);
                Visitor(proxy, server, 60s, address.toLatin1()).Get(flooding);
            });
        });
        longestFlood = std::max(longestFlood, took);
        mostSent = std::max(mostSent, sent.load());
        std::printf("round %d: %d logins in %lld ms\n", round + 1, sent.load(), static_cast<long long>(took));
        std::fflush(stdout);

        const bool in = guesser.LogIn("engineer", TestArchive::Password);
        const bool held = !in && refusedBy(guesser);
        EXPECT_TRUE(held) << "the refused address " << (in ? "logged in" : guesser.Message().toStdString());
        lifted += held ? 0 : 1;

        Visitor fresh(proxy, server, 60s, "192.0.2.251");
        bool freshIn = false;
        const auto freshTook = MillisecondsOf([&] { freshIn = fresh.LogIn("engineer", TestArchive::Password); });
        EXPECT_TRUE(freshIn) << "a fresh address was turned away after the flood: " << fresh.Message().toStdString();
        EXPECT_LT(freshTook, 3000);
        slowestFresh = std::max(slowestFresh, freshTook);
    }
    trial.Note(mostSent, "logins at most in a round");
    trial.Note(longestFlood, "ms at most for them");
    trial.Note(lifted, "rounds whose refusal the flood lifted");
    trial.Note(slowestFresh, "ms at most for a login from a fresh address after it");
}

} // namespace vellum::test
