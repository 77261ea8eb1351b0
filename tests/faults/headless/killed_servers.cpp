// The real programs, killed or frozen in the middle of their work.
#include "archive/protocol/channel.h"
#include "archive/protocol/failure.h"
#include "archive/server/setup.h"
#include "platform/pages/files.h"
#include "tests/faults/harness/trial.h"
#include "tests/faults/headless/bound_visitor.h"
#include "tests/faults/headless/server_process.h"
#include "tests/support/site/test_site.h"
#include "webserver/application/settings.h"
#include "webserver/services/login_log.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <csignal>
#include <functional>
#include <optional>
#include <thread>

namespace vellum::test {
namespace {

using namespace std::chrono_literals;
using namespace protocol;

const Credentials Engineer{TestArchive::Project, "engineer", TestArchive::Password};

// Repeats `work` on a thread for each of `workers` until it raises, and kills the server meanwhile.
void KillDuring(ServerProcess& server, std::chrono::microseconds delay, int workers,
                const std::function<void(int worker)>& work, const std::function<bool(const Error&)>& isExpected)
{
    std::vector<std::jthread> threads;
    threads.reserve(workers);
    for (int worker = 0; worker < workers; ++worker) {
        threads.emplace_back([&, worker] {
            std::optional<Error> error;
            while (!error)
                error = Attempt([&] { work(worker); });
            EXPECT_TRUE(isExpected(*error)) << error->what();
        });
    }
    std::this_thread::sleep_for(delay);
    server.Kill();
}

bool IsLostConnection(const Error& error)
{
    return error.Is(http::ClientError::Unreachable) || error.Is(http::ClientError::Broken);
}

QMap<QString, QByteArray> FilesUnder(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (QDirIterator file(folder, QDir::Files, QDirIterator::Subdirectories); file.hasNext();) {
        const auto path = file.next();
        files.insert(path, pages::ReadFile(path));
    }
    return files;
}

// The number is written into the description and into the name of every attribute.
SaveItem NumberedSave(int itemId, int number)
{
    SaveItem save{.itemId = itemId, .description = QString::number(number)};
    save.attributes.emplace();
    for (int attribute = 1; attribute <= 1 + number % 12; ++attribute)
        save.attributes->push_back({attribute, QString("%1/%2").arg(number).arg(attribute)});
    return save;
}

int StoredNumber(Channel& channel, int itemId)
{
    const auto level = channel.Send(Engineer, ReadLevels{{itemId}}).at(0);
    const int number = level.item.value().element.description.toInt();
    EXPECT_EQ(std::ssize(level.attributes), 1 + number % 12) << "half a save";
    for (const auto& attribute : level.attributes)
        EXPECT_EQ(attribute.element.name.section('/', 0, 0).toInt(), number) << "half a save";
    return number;
}

// A site whose archive runs as a program of its own, to be frozen and thawed, beside its page server at `server`.
struct FreezableSite
{
    // With these in the page server's section Settings.
    explicit FreezableSite(const QList<std::pair<QString, QString>>& settings = {})
    {
        site.archive.Stop();
        archive.emplace("vellum-archive", QStringList{"serve", "--db", site.archive.DatabasePath()});
        site.folder.Set("Server", "Server", archive->Url());
        for (const auto& [key, value] : settings)
            site.folder.Set("Settings", key, value);
        pages.emplace("vellum-server", QStringList{"--app", site.folder.app.Path()});
        server = pages->Url().mid(qstrlen("http://"));
    }

    TestSite site;
    std::optional<ServerProcess> archive;
    std::optional<ServerProcess> pages;
    QString server;
};

// How the Login page, which needs no archive, came to another computer (127.0.7.2) while the archive was frozen.
struct LoginPageWatch
{
    qint64 slowest = 0;
    int missed = 0;
};

// Opens the Login page five times a second for `length`, each time with `patience`, and calls `meanwhile` with the time
// gone before each visit.
void WatchLoginPage(const QString& server, std::chrono::milliseconds length, LoginPageWatch& watch,
                    const std::function<void(std::chrono::milliseconds gone)>& meanwhile = {})
{
    constexpr auto Patience = 2s;
    QElapsedTimer watching;
    watching.start();
    while (!watching.hasExpired(length.count())) {
        if (meanwhile)
            meanwhile(std::chrono::milliseconds(watching.elapsed()));
        QElapsedTimer page;
        page.start();
        Answer answer;
        const auto error = Attempt([&] { answer = Visitor("127.0.7.2", server, Patience).Get("/?WCI=Login"); });
        watch.slowest = std::max(watch.slowest, page.elapsed());
        if (error || !answer.body.contains("<title>Log in")) {
            ++watch.missed;
            ADD_FAILURE() << "after " << watching.elapsed() << " ms the Login page did not come in time: "
                          << (error ? error->Description().toStdString() : answer.head.toStdString());
        }
        std::this_thread::sleep_for(200ms);
    }
}

qint64 Median(std::vector<qint64> values)
{
    if (values.empty())
        return 0;
    std::ranges::nth_element(values, values.begin() + std::ssize(values) / 2);
    return values[values.size() / 2];
}

} // namespace

TEST(Kill, Archive)
{
    TestArchive files;
    files.Stop();
    ServerProcess server("vellum-archive", {"serve", "--db", files.DatabasePath(), "--simulate"});

    // Two workers save a favourite each, and the third writes a value. Each keeps its connection across the restarts.
    constexpr std::array<int, 2> Favourites = {sample::ScratchPad, sample::LiveValues};
    std::array channels = {Channel(server.Url()), Channel(server.Url()), Channel(server.Url())};
    std::array<int, 3> acknowledged = {};
    const auto storeNext = [&](int worker) {
        const int number = acknowledged.at(worker) + 1;
        if (worker < std::ssize(Favourites))
            channels.at(worker).Send(Engineer, NumberedSave(Favourites.at(worker), number));
        else
            channels.at(worker).Send(Engineer, WriteValue{sample::PressureSetpoint, number});
        acknowledged.at(worker) = number;
    };
    for (int worker = 0; worker < 3; ++worker)
        storeNext(worker);

    Trial trial;
    for (auto dice = trial.NewDice(); trial.Next();) {
        KillDuring(server, dice.Below(200'000) * 1us, 3, storeNext, IsWarning);
        server.Start();
        const auto written = channels[2].Send(Engineer, ReadData{true, {{sample::PressureSetpoint}}});
        const std::array stored = {StoredNumber(channels[0], Favourites[0]), StoredNumber(channels[1], Favourites[1]),
                                   written.at(0).Value(0, 1).ToLong()};
        // The call that was under way may have been stored without an answer.
        for (int worker = 0; worker < 3; ++worker) {
            EXPECT_GE(stored.at(worker), acknowledged.at(worker)) << "worker " << worker;
            EXPECT_LE(stored.at(worker), acknowledged.at(worker) + 1) << "worker " << worker;
        }
    }
    trial.Note(acknowledged[0] + acknowledged[1], "saves");
    trial.Note(acknowledged[2], "writes");

    const auto database = archive::OpenArchive(files.DatabasePath());
    EXPECT_TRUE(database->Exists("SELECT 1 FROM pragma_integrity_check WHERE integrity_check = 'ok'"));
}

// Long rounds keep the archive stopped until every page has given up on it, short ones let it go on while a login
// waits, which must then work.
TEST(Kill, FrozenArchive)
{
    TestSite site;
    site.archive.Stop();
    ServerProcess server("vellum-archive", {"serve", "--db", site.archive.DatabasePath()});
    site.folder.Set("Server", "Server", server.Url());
    constexpr auto TimeOut = 1000ms;
    constexpr auto PagesTimeOut = std::chrono::milliseconds(webserver::DefaultArchiveTimeOut);
    QRXConnection connection;
    connection.Connect(TestArchive::ConnectionString(), server.Url(), TimeOut.count());
    // They wait as long as it takes, so that what is measured is the page server's own wait.
    const auto patientVisitor = [&] { return PageClient(site.Url(), std::chrono::minutes(5)); };
    auto bystander = patientVisitor();
    bystander.LogIn();
    std::atomic<qint64> slowest[5] = {};
    enum { NewVisitorHome, Corvane, NextPage, FrozenLogin, ThawedLogin };
    const auto timed = [&](int what, const std::function<void()>& step) {
        QElapsedTimer timer;
        timer.start();
        const auto error = Attempt(step);
        EXPECT_FALSE(error) << error->Description();
        const auto elapsed = timer.elapsed();
        for (auto was = slowest[what].load(); was < elapsed && !slowest[what].compare_exchange_weak(was, elapsed);) {
        }
        return std::chrono::milliseconds(elapsed);
    };

    Trial trial;
    for (int round = 0; trial.Next(); ++round) {
        const bool isLong = round % 2 == 0;
        auto visitor = patientVisitor();
        visitor.Get("/");
        const auto item = connection.Items().Item(sample::ScratchPad);
        item->SetDescription(QString::number(round));

        server.Signal(SIGSTOP);
        std::jthread login([&] {
            const auto took = timed(FrozenLogin, [&] { visitor.LogIn(); });
            EXPECT_LT(took, PagesTimeOut + 3s) << "a login waited too long";
        });
        std::vector<std::jthread> pages;
        if (isLong) {
            pages.emplace_back([&] {
                auto newcomer = patientVisitor();
                EXPECT_LT(timed(NewVisitorHome, [&] { EXPECT_EQ(newcomer.Get("/").Title(), "Home"); }), 6s);
            });
            pages.emplace_back([&] {
                Page page;
                EXPECT_LT(timed(Corvane, [&] { page = bystander.Get("/?WCI=Corvane"); }), 12s);
                EXPECT_EQ(page.text.count(QRegularExpression(R"(class="reading">ERROR )")), 6);
                EXPECT_LT(timed(NextPage, [&] { EXPECT_EQ(bystander.Get("/").Title(), "Home"); }), 2s);
            });
        }
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(Raises(ArchiveError::TimedOut, [&] { item->Save(); }));
        EXPECT_LT(timer.elapsed(), 3 * TimeOut.count());

        if (isLong) {
            pages.clear();
            login.join();
            EXPECT_TRUE(visitor.Get("/?WCI=Login").Message().contains("connect"));
            const auto log = site.folder.Read("VellumWebServer.log");
            EXPECT_TRUE(log.contains(
                QRegularExpression(", Login, engineer could not log in, [^\\r\\n]*did not answer in time")))
                << "the log does not say why the login failed";
        }
        server.Signal(SIGCONT);
        login = {};
        if (isLong) {
            EXPECT_LT(timed(ThawedLogin, [&] { visitor.LogIn(); }), 3s);
        }
        EXPECT_TRUE(visitor.IsLoggedIn());
        EXPECT_TRUE(bystander.IsLoggedIn());
        EXPECT_TRUE(item->Save());
    }
    trial.Note(slowest[NewVisitorHome], "ms the slowest new visitor's Home");
    trial.Note(slowest[Corvane], "ms Corvane");
    trial.Note(slowest[NextPage], "ms the next page");
    trial.Note(slowest[FrozenLogin], "ms a frozen login");
    trial.Note(slowest[ThawedLogin], "ms a thawed login");
}

// While the archive is frozen, 120 logins from one address (127.0.7.1) wait for it, all but a few of them for their
// turn; meanwhile a visitor from another address (127.0.7.2) opens the Login page, which needs no archive, five times a
// second. After the thaw every login is answered: logged in, or told to try again with a line in the log that says why.
TEST(Kill, WaitingLogins)
{
    constexpr int Crowd = 120;
    constexpr auto Frozen = 30s;
    FreezableSite frozen;
    auto& site = frozen.site;
    auto& archive = *frozen.archive;
    const auto& server = frozen.server;
    const auto logLines = [&](const QString& text) {
        const auto* log = "VellumWebServer.log";
        return QFile::exists(site.folder.PathOf(log)) ? site.folder.Read(log).count(", Login, engineer " + text + ", ")
                                                      : 0;
    };

    Trial trial;
    LoginPageWatch loginPage;
    qint64 slowestThaw = 0;
    int lost = 0, loggedIn = 0, turnedAway = 0, unexplained = 0;
    bool firstRound = true;
    while (trial.Next()) {
        // Each has its session and key first, so that all post at once.
        std::vector<Visitor> crowd;
        for (int visitor = 0; visitor < Crowd; ++visitor)
            crowd.emplace_back("127.0.7.1", server, 5min);
        for (auto& visitor : crowd)
            visitor.OpenLoginPage();
        const auto explainedBefore = logLines("could not log in");
        const auto inBefore = logLines("logged in");

        archive.Signal(SIGSTOP);
        std::atomic<int> in = 0, out = 0, unanswered = 0;
        std::vector<std::jthread> posts;
        for (auto& visitor : crowd)
            posts.emplace_back([&] {
                bool isIn = false;
                const auto error = Attempt([&] { isIn = visitor.SubmitLogin("engineer", TestArchive::Password); });
                ++(error ? unanswered : isIn ? in : out);
            });
        WatchLoginPage(server, Frozen, loginPage);
        archive.Signal(SIGCONT);
        QElapsedTimer thawed;
        thawed.start();
        posts.clear();
        slowestThaw = std::max(slowestThaw, thawed.elapsed());

        const auto explained = logLines("could not log in") - explainedBefore;
        EXPECT_EQ(unanswered, 0) << "logins were not answered";
        EXPECT_GT(in, 0) << "no waiting login went through after the thaw";
        // Of one user from one address only the first few a minute are written; the log counts the others.
        const auto written = logLines("logged in") - inBefore;
        if (std::exchange(firstRound, false)) {
            EXPECT_EQ(written, std::min<int>(in, webserver::LoginLog::SuccessesWritten));
        }
        EXPECT_LE(written, in);
        EXPECT_GE(explained, out) << "logins failed without a line in the log";
        lost += unanswered;
        loggedIn += in;
        turnedAway += out;
        unexplained += std::max<int>(0, out - explained);
    }
    trial.Note(loginPage.slowest, "ms the slowest Login page of another address while logins waited");
    trial.Note(loginPage.missed, "Login pages missed");
    trial.Note(loggedIn, "logins went through");
    trial.Note(turnedAway, "were told to try again");
    trial.Note(unexplained, "of them without a reason in the log");
    trial.Note(lost, "unanswered");
    trial.Note(slowestThaw, "ms from the thaw until the last login was answered");
}

// While the archive is frozen for 30 s, 3,000 group logins from six addresses (127.0.7.11 to 127.0.7.16), each on a
// connection and in a session of its own and with a wrong password, wait for the archive or for their turn at the
// throttle of their address. Meanwhile a user who logged in before (127.0.7.2) opens Home five times a second. What
// the waiting costs the page server is the processor time that it takes while they wait.
TEST(Kill, WaitingGroupLogins)
{
    constexpr int Crowd = 3000;
    constexpr int Addresses = 6;
    constexpr auto Frozen = 30s;
    FreezableSite frozen(QList<std::pair<QString, QString>>{{"ConnectionsPerAddress", "1000"}});
    auto& archive = *frozen.archive;
    auto& pages = *frozen.pages;
    const auto& server = frozen.server;
    const QByteArray groupLogin = "/?WCI=Utility&Section=utility&GroupLogin=true&username=operator&password=0badc0de";

    Trial trial;
    qint64 mostProcessors = 0, mostMemory = 0, slowestHome = 0, slowestThaw = 0;
    std::vector<qint64> homes;
    int lost = 0;
    while (trial.Next()) {
        Visitor user("127.0.7.2", server, 5s);
        ASSERT_TRUE(user.LogIn("engineer", TestArchive::Password));
        const auto memoryBefore = pages.MemoryInUse();

        archive.Signal(SIGSTOP);
        std::atomic<int> answered = 0, unanswered = 0;
        std::vector<std::jthread> logins;
        for (int login = 0; login < Crowd; ++login) {
            logins.emplace_back([&, login] {
                Visitor visitor("127.0.7." + QByteArray::number(11 + login % Addresses), server, 5min);
                const auto error = Attempt([&] { visitor.Get(groupLogin); });
                ++(error ? unanswered : answered);
            });
        }
        // Once all are in, for the rest of the freeze.
        std::this_thread::sleep_for(5s);
        const auto processorBefore = pages.ProcessorTime();
        QElapsedTimer watching;
        watching.start();
        while (!watching.hasExpired(std::chrono::milliseconds(Frozen - 5s).count())) {
            QElapsedTimer page;
            page.start();
            const auto answer = user.Get("/?WCI=Home");
            homes.push_back(page.elapsed());
            slowestHome = std::max(slowestHome, page.elapsed());
            EXPECT_EQ(answer.status, 200);
            std::this_thread::sleep_for(200ms);
        }
        const auto processors = (pages.ProcessorTime() - processorBefore).count() * 100 / watching.elapsed();
        mostProcessors = std::max(mostProcessors, processors);
        mostMemory = std::max(mostMemory, pages.MemoryInUse() - memoryBefore);
        std::printf("%lld hundredths of a processor while they waited\n", static_cast<long long>(processors));
        std::fflush(stdout);
        archive.Signal(SIGCONT);
        QElapsedTimer thawed;
        thawed.start();
        logins.clear();
        slowestThaw = std::max(slowestThaw, thawed.elapsed());
        EXPECT_EQ(unanswered, 0) << "group logins were not answered";
        lost += unanswered;
    }
    EXPECT_LT(mostProcessors, 50) << "waiting group logins kept the page server busy";
    EXPECT_LT(Median(homes), 100) << "Home was slow while group logins waited";
    trial.Note(mostProcessors, "hundredths of a processor at most while 3,000 group logins waited");
    trial.Note(mostMemory, "MiB more memory at most");
    trial.Note(Median(homes), "ms for Home at the median");
    trial.Note(slowestHome, "ms for Home at most");
    trial.Note(lost, "group logins unanswered");
    trial.Note(slowestThaw, "ms from the thaw until the last was answered");
}

// While the archive is frozen, 100 requests with the session cookie of one logged-in visitor (127.0.7.1) ask at once
// for Corvane, whose values come from the archive, and so wait for each other; half way through, as from a browser that
// tries again, 100 more. Meanwhile a visitor from another address (127.0.7.2) opens the Login page, which needs no
// archive, five times a second. Every request of the session is answered: with the page, or told to try again once it
// has waited too long. Those of the second crowd still wait at the thaw, and are then served one after another.
TEST(Kill, WaitingSession)
{
    constexpr int Crowd = 100;
    constexpr auto Frozen = 30s;
    FreezableSite frozen;
    auto& archive = *frozen.archive;
    const auto& server = frozen.server;

    Trial trial;
    LoginPageWatch loginPage;
    qint64 slowestThaw = 0;
    int served = 0, busy = 0, lost = 0;
    while (trial.Next()) {
        Visitor owner("127.0.7.1", server, 5min);
        ASSERT_TRUE(owner.LogIn("engineer", TestArchive::Password));

        archive.Signal(SIGSTOP);
        std::atomic<int> pagesServed = 0, toldBusy = 0, unanswered = 0;
        std::vector<std::jthread> requests;
        const auto sendCrowd = [&] {
            for (int request = 0; request < Crowd; ++request)
                requests.emplace_back([&, visitor = owner]() mutable {
                    Answer answer;
                    const auto error = Attempt([&] { answer = visitor.Get("/?WCI=Corvane"); });
                    if (!error && answer.status == 200 && answer.body.contains("<title>Corvane")) {
                        ++pagesServed;
                    } else if (!error && answer.status == 503 && answer.body.contains("try again")) {
                        ++toldBusy;
                    } else {
                        ++unanswered;
                        ADD_FAILURE() << "a request of the session got "
                                      << (error ? error->Description().toStdString() : answer.head.toStdString());
                    }
                });
        };
        sendCrowd();
        bool secondCrowd = false;
        WatchLoginPage(server, Frozen, loginPage, [&](std::chrono::milliseconds gone) {
            if (!secondCrowd && gone >= Frozen / 2) {
                sendCrowd();
                secondCrowd = true;
            }
        });
        archive.Signal(SIGCONT);
        QElapsedTimer thawed;
        thawed.start();
        requests.clear();
        slowestThaw = std::max(slowestThaw, thawed.elapsed());
        EXPECT_GE(pagesServed, Crowd / 2) << "the requests that still waited at the thaw were not served";
        EXPECT_GE(toldBusy, Crowd / 2) << "the first crowd waited the whole freeze, and was not told to try again";
        served += pagesServed;
        busy += toldBusy;
        lost += unanswered;
    }
    trial.Note(loginPage.slowest, "ms the slowest Login page of another address while the session's requests waited");
    trial.Note(loginPage.missed, "Login pages missed");
    trial.Note(served, "requests of the session served");
    trial.Note(busy, "told to try again");
    trial.Note(lost, "unanswered");
    trial.Note(slowestThaw, "ms from the thaw until the last request was answered");
}

TEST(Kill, Unpacking)
{
    const TestSite site;
    ServerProcess server("vellum-server", {"--app", site.folder.app.Path()});
    const QDir language(site.folder.PathOf("EN"));
    const auto whole = FilesUnder(language.path());
    const auto openPages = [&](int) {
        PageClient visitor(server.Url());
        EXPECT_TRUE(visitor.Get("/").text.contains("</footer>")) << "a page without its components";
        EXPECT_EQ(visitor.Get("/?WCI=Login").Title(), "Log in");
    };

    Trial trial;
    int interrupted = 0;
    for (auto dice = trial.NewDice(); trial.Next();) {
        QDir(language).removeRecursively();
        KillDuring(server, dice.Below(1000 << dice.Below(8)) * 1us, 2, openPages, IsLostConnection);
        const auto left = FilesUnder(language.path());
        interrupted += !left.isEmpty() && left.size() < whole.size() ? 1 : 0;
        for (const auto& [path, contents] : left.asKeyValueRange())
            EXPECT_TRUE(contents == whole.value(path, contents)) << "half of " << path;

        server.Start();
        openPages(0);
        const auto mended = FilesUnder(language.path());
        for (const auto& path : whole.keys())
            EXPECT_TRUE(mended.contains(path) || path.contains("/Templates/")) << path << " never comes";
    }
    trial.Note(interrupted, "killed half way");
}

// Each login comes from an address of its own, as a trusted proxy says, and succeeds: a success is always logged,
// while a crowd of failures would be counted in a line a minute.
TEST(Kill, Logins)
{
    const TestSite site;
    site.folder.Set("Settings", "TrustedProxies", "127.0.0.1");
    ServerProcess server("vellum-server", {"--app", site.folder.app.Path()});
    PageClient regular(server.Url());
    regular.LogIn("engineer", TestArchive::Password, true);
    const QRegularExpression soundLine(R"(^2, Login(?: Details)?, (?:(?!2, Login).)* [AP]M\r$)");

    Trial trial;
    std::atomic<int> logins = 0;
    for (auto dice = trial.NewDice(); trial.Next();) {
        std::array<QString, 3> lastAnswered;
        const auto logIn = [&](int worker) {
            const int login = ++logins;
            const auto address = QString("10.%1.%2.%3").arg(login >> 16 & 255).arg(login >> 8 & 255).arg(login & 255);
            PageClient visitor(server.Url());
            visitor.headers["X-Forwarded-For"] = address.toUtf8();
            visitor.LogIn();
            lastAnswered.at(worker) = "engineer logged in, Remote Address:" + address + ", ";
        };
        KillDuring(server, dice.Below(200'000) * 1us, 3, logIn, IsLostConnection);
        server.Start();
        EXPECT_TRUE(regular.IsLoggedIn()) << "the login cookie should have made a new session";

        QString log;
        for (const auto& name : QDir(site.folder.app.Path()).entryList({"VellumWebServer.log*"}))
            log += site.folder.Read(name);
        for (const auto& name : lastAnswered)
            EXPECT_TRUE(log.contains(name)) << name << " is not in the log";
        for (const auto& line : log.split('\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(line.contains(soundLine)) << line;
    }
    trial.Note(logins, "logins");
}

} // namespace vellum::test
