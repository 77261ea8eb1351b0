// vellum-archive: creates an archive, serves it, or sets a password in it.
#include "archive/protocol/address.h"
#include "archive/sample/sample_plant.h"
#include "archive/server/server.h"
#include "archive/server/setup.h"
#include "platform/core/command_line.h"
#include "platform/core/event_log.h"
#include "platform/core/password_prompt.h"

#include <QCoreApplication>

#include <cstdio>
#include <malloc.h>

using namespace vellum;
using namespace std::chrono_literals;

namespace {

const QCommandLineOption DatabaseOption("db", "The archive's file.", "FILE");

Error BadUsage(const QString& description)
{
    return Error(ErrorCode::InvalidArgument, description);
}

void Print(const QString& line)
{
    std::puts(qPrintable(line));
    std::fflush(stdout);
}

// Adds the option that every command needs, and gives its value.
QString Parse(QCommandLineParser& parser, const QStringList& arguments, int positionalCount = 0)
{
    parser.addOption(DatabaseOption);
    ParseCommandLine(parser, arguments);
    if (!parser.isSet(DatabaseOption))
        throw BadUsage("--db FILE is needed.");
    if (parser.positionalArguments().size() != positionalCount)
        throw BadUsage("The number of arguments is wrong; see --help.");
    return parser.value(DatabaseOption);
}

void Init(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "init: creates an archive. Its password is VELLUM_SAMPLE_PASSWORD, or else is drawn "
        "at random and printed once.");
    const QCommandLineOption sampleOption("sample", "Fill it with the sample plant.");
    const QCommandLineOption projectOption("project", "Leave it empty, and give its project this name.", "NAME");
    parser.addOptions({sampleOption, projectOption});
    const auto path = Parse(parser, arguments);
    const bool isSample = parser.isSet(sampleOption);
    if (isSample == parser.isSet(projectOption))
        throw BadUsage("Either --sample or --project NAME is needed.");

    const auto given = qEnvironmentVariable("VELLUM_SAMPLE_PASSWORD");
    const auto password = given.isEmpty() ? secrets::RandomPassword() : given;
    const auto project = isSample ? sample::Project : parser.value(projectOption);
    if (isSample)
        sample::CreateSampleArchive(path, password);
    else
        archive::CreateArchive(path, {project, password});

    Print(QString("Created %1 with the project %2.").arg(path, project));
    Print(QString("Accounts: %1%2").arg(archive::AdministratorName, isSample ? ", engineer, operator" : ""));
    if (given.isEmpty())
        Print("Password: " + password);
}

void Tick(archive::Database& database)
{
    archive::Transaction transaction(database, archive::Transaction::Mode::Write);
    sample::Simulator(database).Tick(Now());
    transaction.Commit();
}

// A long read fills tens of megabytes. Getting those afresh from the system each time can cost as much as the scan.
void KeepMemoryBetweenRequests()
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_ARENA_MAX, 4);
}

void Serve(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("serve: serves an archive over HTTP until Ctrl-C.");
    const QCommandLineOption listenOption("listen",
                                          "Where to listen; by default on loopback, at VELLUM_ARCHIVE_PORT or 8081.",
                                          "HOST:PORT", QString::number(protocol::DefaultPort()));
    const QCommandLineOption simulateOption("simulate", "Keep the sample plant's history current.");
    parser.addOptions({listenOption, simulateOption});
    const auto path = Parse(parser, arguments);
    const auto endpoint = http::Endpoint::Parse(parser.value(listenOption));

    const auto simulated = parser.isSet(simulateOption) ? archive::OpenArchive(path) : nullptr;
    if (simulated && !sample::HoldsSamplePlant(*simulated))
        throw BadUsage("--simulate needs an archive that was created with --sample.");
    if (simulated)
        Tick(*simulated);

    KeepMemoryBetweenRequests();
    const StopSignal stop;
    const archive::Server server(path, endpoint);
    Print("vellum-archive: listening on http://" + server.Address().ToText());
    if (!simulated)
        return stop.Wait();
    while (!stop.WaitFor(1s)) {
        if (const auto error = Attempt([&] { Tick(*simulated); }))
            ReportEvent({"vellum-archive", EventType::Error, error->Description()});
    }
}

void Passwd(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("passwd: sets a password, which is read from the terminal or standard input.");
    parser.addPositionalArgument("account", "The user whose password it is.", "ACCOUNT");
    const auto database = archive::OpenArchive(Parse(parser, arguments, 1));
    const auto account = parser.positionalArguments().first();
    archive::SetPassword(*database, account, ReadNewPassword(account), secrets::HashCost::Normal);
    Print(QString("The password of %1 is set.").arg(account));
}

int Run()
{
    auto arguments = QCoreApplication::arguments();
    const QHash<QString, void (*)(const QStringList&)> commands{{"init", Init}, {"serve", Serve}, {"passwd", Passwd}};
    if (const auto command = commands.value(arguments.value(1))) {
        arguments.removeAt(1);
        command(arguments);
        return 0;
    }
    QCommandLineParser parser;
    parser.setApplicationDescription("The Vellum process-data archive. Each command has a --help of its own.");
    parser.addPositionalArgument("init", "Creates an archive.", "init |");
    parser.addPositionalArgument("serve", "Serves it over HTTP.", "serve |");
    parser.addPositionalArgument("passwd", "Sets an account's password.", "passwd");
    ParseCommandLine(parser, arguments.mid(0, 2));
    throw BadUsage("A command is needed: init, serve or passwd.");
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    return RunProgram("vellum-archive", Run);
}
