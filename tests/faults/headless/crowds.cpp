// Crowds of visitors at the real programs, all at once.
#include "archive/server/accounts.h"
#include "archive/server/setup.h"
#include "tests/faults/harness/trial.h"
#include "tests/faults/headless/server_process.h"
#include "tests/support/site/test_site.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <latch>
#include <thread>

namespace vellum::test {
namespace {

constexpr int Visitors = 1000;
// The first login of each account after a start costs a password check of 64 MiB, and three of them run at once: a
// crowd of a thousand accounts takes half a minute or more.
constexpr auto Patience = std::chrono::seconds(150);

QString CrowdName(int visitor)
{
    return QString("crowd%1").arg(visitor, 4, 10, QChar(u'0'));
}

// The password hashes cost what they cost in a real archive, and there are accounts for a crowd.
void AddAccounts(const QString& archivePath)
{
    const auto database = archive::OpenArchive(archivePath);
    for (const auto* name : {"QRXSysAdmin", "engineer", "operator"})
        archive::SetPassword(*database, name, TestArchive::Password, secrets::HashCost::Normal);
    database->RunScript(QString("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "INSERT INTO accounts (name, password_hash) SELECT printf('crowd%04d', i), "
                                "(SELECT password_hash FROM accounts WHERE name = 'engineer') FROM n;")
                            .arg(Visitors - 1)
                            .toUtf8());
}

struct Outcome
{
    QString name;
    bool loggedIn = false;
    QString failure; // what the visitor was told, or what went wrong on the way
    qint64 milliseconds = 0;
};

// Each visitor fetches the login page, and then all post the form at once.
std::vector<Outcome> LogInAtOnce(const QString& url, const std::function<QString(int)>& nameOf)
{
    std::vector<Outcome> outcomes(Visitors);
    std::latch ready(Visitors);
    std::vector<std::jthread> threads;
    threads.reserve(Visitors);
    for (int visitor = 0; visitor < Visitors; ++visitor) {
        threads.emplace_back([&, visitor] {
            auto& outcome = outcomes[visitor];
            outcome.name = nameOf(visitor);
            PageClient client(url, Patience);
            QString encoded;
            auto error = Attempt([&] { encoded = client.Encipher(TestArchive::Password); });
            ready.arrive_and_wait();
            QElapsedTimer timer;
            timer.start();
            Page page;
            if (!error)
                error = Attempt([&] {
                    page = client.Post("/?WCI=Login&WCE=Submit",
                                       {{"UN", outcome.name}, {"Encoded", encoded}, {"Cookies", ""}});
                });
            outcome.milliseconds = timer.elapsed();
            if (error) {
                outcome.failure = "no answer: " + error->Description();
                return;
            }
            outcome.loggedIn = page.Header("Location") == "/?WCI=Home";
            if (outcome.loggedIn)
                return;
            if (page.Header("Location") != "/?WCI=Login") {
                outcome.failure = QString("HTTP status %1").arg(page.status);
                return;
            }
            Attempt([&] { outcome.failure = "told: " + client.Get("/?WCI=Login").Message(); });
        });
    }
    threads.clear();
    return outcomes;
}

QStringList ReadLogs(const TestFolder& folder)
{
    QStringList lines;
    for (const auto& name : QDir(folder.app.Path()).entryList({"VellumWebServer.log*"}, QDir::Files, QDir::Name))
        lines += folder.Read(name).split("\r\n", Qt::SkipEmptyParts);
    return lines;
}

void RemoveLogs(const TestFolder& folder)
{
    for (const auto& name : QDir(folder.app.Path()).entryList({"VellumWebServer.log*"}, QDir::Files))
        QFile::remove(folder.PathOf(name));
}

struct Figures
{
    int failed = 0;
    int untraced = 0;    // failed, and the log does not even have the attempt
    int unexplained = 0; // failed, and the log does not say why
    qint64 slowest = 0;
    QMap<QString, int> told;    // what the failed visitors were told, by how many
    QMap<QString, int> reasons; // what the log said of them

    void Add(const Figures& run)
    {
        failed += run.failed;
        untraced += run.untraced;
        unexplained += run.unexplained;
        slowest = std::max(slowest, run.slowest);
        for (const auto& [text, count] : run.told.asKeyValueRange())
            told[text] += count;
        for (const auto& [text, count] : run.reasons.asKeyValueRange())
            reasons[text] += count;
    }
};

// A name's lines are counted, since one name may stand for many visitors.
Figures Tally(const std::vector<Outcome>& outcomes, const QStringList& log)
{
    Figures figures;
    QMap<QString, int> tried;
    QMap<QString, int> explained;
    for (const auto& line : log) {
        if (line.startsWith("2, Login Details, Result from Setting Connection, User=")) {
            ++tried[line.section("User=", 1).section(", ", 0, 0)];
        } else if (const auto failure = line.section(", ", 2); failure.contains(" could not log in, ")) {
            ++explained[failure.section(" could not log in, ", 0, 0)];
            // Without its date, and with the archive's port in the reason
            const auto reason = failure.section(" could not log in, ", 1).section(", ", 0, -2);
            ++figures.reasons[QString(reason).remove(QRegularExpression(":[0-9]+"))];
        }
    }
    QMap<QString, int> visitors;
    QMap<QString, int> failedOf;
    for (const auto& outcome : outcomes) {
        ++visitors[outcome.name];
        figures.slowest = std::max(figures.slowest, outcome.milliseconds);
        if (outcome.loggedIn)
            continue;
        ++figures.failed;
        ++failedOf[outcome.name];
        ++figures.told[outcome.failure];
    }
    for (const auto& [name, count] : visitors.asKeyValueRange()) {
        figures.untraced += std::min(failedOf.value(name), std::max(0, count - tried.value(name)));
        figures.unexplained += std::max(0, failedOf.value(name) - explained.value(name));
    }
    return figures;
}

} // namespace

// Every run starts both programs afresh, so that no password has been checked before, as after a restart. Even runs
// give each visitor an account of its own, odd ones log all in as "engineer".
TEST(Crowd, Logins)
{
    TestSite site;
    site.archive.Stop();
    AddAccounts(site.archive.DatabasePath());
    // One address brings a crowd like this only through a reverse proxy, which takes no limit per address.
    site.folder.Set("Settings", "ConnectionsPerAddress", "0");

    Trial trial;
    Figures all;
    for (int round = 0; trial.Next(); ++round) {
        ServerProcess archive("vellum-archive", {"serve", "--db", site.archive.DatabasePath()});
        site.folder.Set("Server", "Server", archive.Url());
        RemoveLogs(site.folder);
        const ServerProcess pages("vellum-server", {"--app", site.folder.app.Path()});

        const bool ownAccounts = round % 2 == 0;
        QElapsedTimer timer;
        timer.start();
        const auto outcomes =
            LogInAtOnce(pages.Url(), [&](int visitor) { return ownAccounts ? CrowdName(visitor) : "engineer"; });
        const auto crowdTime = timer.elapsed();
        const auto run = Tally(outcomes, ReadLogs(site.folder));
        std::printf("run %d, %s: %d of %d failed, %d of them without a trace and %d without a reason in the log; the "
                    "slowest login took %lld ms, the crowd %lld ms\n",
                    round, ownAccounts ? "own accounts" : "all engineer", run.failed, Visitors, run.untraced,
                    run.unexplained, static_cast<long long>(run.slowest), static_cast<long long>(crowdTime));
        std::fflush(stdout);
        all.Add(run);
    }
    for (const auto& [text, count] : all.told.asKeyValueRange())
        std::printf("%d visitors: %s\n", count, qPrintable(text));
    for (const auto& [text, count] : all.reasons.asKeyValueRange())
        std::printf("%d times the log: %s\n", count, qPrintable(text));

    EXPECT_EQ(all.failed, 0) << "logins failed";
    EXPECT_EQ(all.untraced, 0) << "failed logins left no trace in the log";
    EXPECT_EQ(all.unexplained, 0) << "failed logins left no reason in the log";
    trial.Note(all.failed, "failed logins");
    trial.Note(all.untraced, "of them untraced");
    trial.Note(all.unexplained, "unexplained");
    trial.Note(all.slowest, "ms the slowest");
}

} // namespace vellum::test
