// vellum-archive: creates an archive, serves it, sets a password in it, or loads CSV files into it.
#include "archive/protocol/address.h"
#include "archive/sample/sample_plant.h"
#include "archive/server/csv_import.h"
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

// The same object is added to a parser and then used to ask it, so the name is spelled in one
// place. Three commands add it through Parse; Import adds it itself, since it takes one or more
// files and Parse insists on an exact count.
const QCommandLineOption DatabaseOption("db", "The archive's file.", "FILE");

Error BadUsage(const QString& description)
{
    return Error(ErrorCode::InvalidArgument, description);
}

void Print(const QString& line)
{
    // Flushed line by line, because standard output that goes to a pipe or a file is buffered in
    // blocks, and Serve would otherwise run on for days with its address still unprinted.
    std::puts(qPrintable(line));
    std::fflush(stdout);
}

// Adds the option that every command needs, and gives its value.
QString Parse(QCommandLineParser& parser, const QStringList& arguments, int positionalCount = 0)
{
    parser.addOption(DatabaseOption);
    // Parses against what has been added so far, so a command adds its own options before it calls
    // Parse and reads their values only afterwards.
    ParseCommandLine(parser, arguments);
    if (!parser.isSet(DatabaseOption))
        throw BadUsage("--db FILE is needed.");
    // The command's own name must be gone by now, or it would count here. Run removes it: "serve
    // --db a" arrives as "--db a", with 0 positional arguments.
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
    // Equal means that both were given or neither was, so one test refuses both cases.
    if (isSample == parser.isSet(projectOption))
        throw BadUsage("Either --sample or --project NAME is needed.");

    // Set but empty counts as not given. It is kept apart from the password in use, because the
    // end of this function prints only a password that was drawn here, never one that the caller
    // supplied.
    const auto given = qEnvironmentVariable("VELLUM_SAMPLE_PASSWORD");
    const auto password = given.isEmpty() ? secrets::RandomPassword() : given;
    const auto project = isSample ? sample::Project : parser.value(projectOption);
    if (isSample)
        sample::CreateSampleArchive(path, password);
    else
        archive::CreateArchive(path, {project, password});

    Print(QString("Created %1 with the project %2.").arg(path, project));
    Print(QString("Accounts: %1%2").arg(archive::AdministratorName, isSample ? ", engineer, operator" : ""));
    // Stands after the creation, so that when the creation throws, no password is shown for an
    // archive that does not exist.
    if (given.isEmpty())
        Print("Password: " + password);
}

// Runs one simulator step inside one write transaction; if the step throws, Commit is not reached.
// The simulator is made afresh each time, so nothing is carried in memory from one tick to the
// next.
void Tick(archive::Database& database)
{
    archive::Transaction transaction(database, archive::Transaction::Mode::Write);
    sample::Simulator(database).Tick(Now());
    transaction.Commit();
}

// While an import holds the store, the simulator waits for the next tick, even the first before the archive serves; the
// tick that finds the store free writes the minutes that were missed, as they follow from the time. Gives any other
// failure.
std::optional<Error> TickUnlessBusy(archive::Database& database)
{
    // The deadline is on the steady clock, so setting the computer's time neither shortens nor
    // stretches the wait.
    database.WaitWhileBusy(std::chrono::steady_clock::now() + 1s);
    // Attempt hands back what was thrown as a value, so that Busy can be told from the other
    // errors below.
    auto error = Attempt([&] { Tick(database); });
    // Busy gives the same result as success. Callers therefore cannot tell that a tick was
    // skipped, and need not, since a later one catches up.
    if (error && error->Is(ArchiveError::Busy))
        return std::nullopt;
    return error;
}

// A whole number from `least` to `most`.
qint64 Number(const QCommandLineParser& parser, const QCommandLineOption& option, qint64 most, qint64 least = 1)
{
    bool isNumber = false;
    // The conversion fails for an empty text, for trailing characters and for overflow, so "90s"
    // is refused instead of being read as 90.
    const auto value = parser.value(option).toLongLong(&isNumber);
    if (!isNumber || value < least || value > most)
        throw BadUsage(
            QString("--%1 takes a whole number from %2 to %3.").arg(option.names().constFirst()).arg(least).arg(most));
    return value;
}

// A long read fills tens of megabytes. Blocks below 8 MB are kept for the next request, since getting them afresh from
// the system each time can cost as much as the scan. Larger ones, the long columns and answers that the budget of cells
// counts, go back as soon as they are freed: kept, a crowd of long reads would leave the archive holding hundreds of
// megabytes beyond its budget. In huge pages, getting them afresh costs some 4 ms in a read of a million samples.
void KeepMemoryBetweenRequests()
{
    // 8 << 20 is 8 MiB. Setting the threshold by hand also stops glibc from raising it by itself
    // when a larger mapped block is freed, which would make it keep the very blocks that are meant
    // to go back.
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    // Up to 64 MiB of free memory at the top of the heap stays with the process before it is
    // trimmed.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // Each arena keeps free memory of its own, so the number of arenas multiplies what is held.
    // Further threads share these four.
    mallopt(M_ARENA_MAX, 4);
}

// Checks the whole command line before it touches the archive, then brings the simulated history
// up to date, and only then starts the server, so that the first caller finds current data unless
// an import held the store.
void Serve(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("serve: serves an archive over HTTP until Ctrl-C.");
    const QCommandLineOption listenOption("listen",
                                          "Where to listen; by default on loopback, at VELLUM_ARCHIVE_PORT or 8081.",
                                          "HOST:PORT", QString::number(protocol::DefaultPort()));
    const QCommandLineOption simulateOption("simulate", "Keep the sample plant's history current.");
    // Supplies both the defaults and the help text that quotes them, so the two cannot drift
    // apart.
    const archive::Capacity defaults;
    // Builds an option whose default appears twice: as the value that the parser returns when the
    // option is absent, and in its description. For network-threads with 0, the text ends in "; 0
    // if not given."
    const auto option = [](const char* name, const char* description, const char* value, qint64 given) {
        return QCommandLineOption(name, QString("%1; %2 if not given.").arg(description).arg(given), value,
                                  QString::number(given));
    };
    const auto cellsOption = option("cells",
                                    "At most this many cells of data, of up to 16 bytes each, in the answers "
                                    "that are made or sent at once",
                                    "N", defaults.cells);
    const auto storeOption = option("store-connections", "At most this many connections to the file at once", "N",
                                    defaults.storeConnections);
    // The cast drops fractions of a second. A default below one second would become 0, which
    // Number refuses below, even when the option is not given.
    const auto waitOption = option("wait",
                                   "How long a call may wait for room or a connection before it is refused as "
                                   "busy",
                                   "SECONDS", std::chrono::duration_cast<std::chrono::seconds>(defaults.wait).count());
    const auto perAddressOption = option("connections-per-address",
                                         "At most this many open connections from one address, 0 for no limit, as "
                                         "behind a reverse proxy",
                                         "N", http::DefaultConnectionsPerAddress);
    const auto networkOption = option("network-threads",
                                      "Threads that read and write the connections, 0 for as many as the processors "
                                      "that it may use call for",
                                      "N", 0);
    const auto handlerOption = option("handler-threads",
                                      "Calls worked on at once while they are quick, 0 for as many as the processors "
                                      "that it may use call for",
                                      "N", 0);
    parser.addOptions({listenOption, simulateOption, cellsOption, storeOption, waitOption, perAddressOption,
                       networkOption, handlerOption});
    const auto path = Parse(parser, arguments);
    const auto endpoint = http::Endpoint::Parse(parser.value(listenOption));
    // The cast to qint64 comes before the shift, as 1 << 40 does not fit an int. At 16 bytes a
    // cell, that upper bound stands for 16 TiB.
    const archive::Capacity capacity{
        .cells = Number(parser, cellsOption, qint64(1) << 40),
        .storeConnections = static_cast<int>(Number(parser, storeOption, 1000)),
        .wait = std::chrono::seconds(Number(parser, waitOption, 3600)),
    };
    // These three accept 0, unlike the capacities above, because it has a meaning of its own: no
    // limit, or a number that follows from the processors.
    const http::Limits limits{
        .connectionsPerAddress = static_cast<unsigned>(Number(parser, perAddressOption, 1'000'000, 0)),
        .networkThreads = static_cast<unsigned>(Number(parser, networkOption, 1024, 0)),
        .handlerThreads = static_cast<unsigned>(Number(parser, handlerOption, 1024, 0)),
    };

    // The simulator gets a database object of its own, while the server is handed only the path.
    // Null means that nothing is simulated, and the code below tests for that.
    const auto simulated = parser.isSet(simulateOption) ? archive::OpenArchive(path) : nullptr;
    if (simulated && !sample::HoldsSamplePlant(*simulated))
        throw BadUsage("--simulate needs an archive that was created with --sample.");
    // A failure in this first tick ends the program before it listens. Once the archive serves,
    // the loop below only reports such a failure and tries again.
    if (const auto error = simulated ? TickUnlessBusy(*simulated) : std::nullopt)
        throw *error;

    // Comes before the server is made, so that the limits are in force when it begins to allocate.
    KeepMemoryBetweenRequests();
    const StopSignal stop;
    // Serving goes on beside this thread for as long as this object lives, so this thread is free
    // to wait and to tick. Leaving the function ends it.
    const archive::Server server(path, endpoint, secrets::HashCost::Normal, capacity, limits);
    Print("vellum-archive: listening on http://" + server.Address().ToText());
    if (!simulated)
        return stop.Wait();
    // The wait doubles as the pause between ticks and returns true once a stop is asked for. A
    // stop that arrives during a tick is noticed after that tick.
    while (!stop.WaitFor(1s)) {
        if (const auto error = TickUnlessBusy(*simulated))
            ReportEvent({"vellum-archive", EventType::Error, error->Description()});
    }
}

void Passwd(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("passwd: sets a password, which is read from the terminal or standard input.");
    parser.addPositionalArgument("account", "The user whose password it is.", "ACCOUNT");
    // Opened before the password is asked for, so that a wrong path fails before anyone types one.
    const auto database = archive::OpenArchive(Parse(parser, arguments, 1));
    // Parse has made sure that there is exactly one; first() must not be called on an empty list.
    const auto account = parser.positionalArguments().first();
    archive::SetPassword(*database, account, ReadNewPassword(account), secrets::HashCost::Normal);
    Print(QString("The password of %1 is set.").arg(account));
}

// Bad data ends it with 1; any other mistake, such as a missing file or archive, with 2.
int Import(const QStringList& arguments)
{
    // Parsing stands inside the block too, so that a wrong option ends with 2 like the other
    // mistakes.
    try {
        QCommandLineParser parser;
        parser.setApplicationDescription(
            "import: adds samples and events from CSV files, even while the archive is served, and creates their tags. "
            "All files go in as one transaction. The header line tells the form and the separator (a comma, a "
            "semicolon or a tab):\n"
            "  tag,time,value                  samples, one a row\n"
            "  tag,active,ended,acknowledged   events; an empty ended or acknowledged is not yet\n"
            "  TIME,TAG,TAG...                 samples, a time a row and a tag a column, named by its heading\n"
            "Times are YYYY-MM-DD HH:MM[:SS[.fff]], with T for the blank and an optional Z, +HH:MM or -HH:MM; "
            "without one they are UTC. A value is a number with a decimal point, such as -1.5 or 2.5e3, or empty "
            "for none; in a wide file an empty cell is no sample at all. A row with the tag and time of another one "
            "(for events: the active time) replaces it.\n"
            "What the files hold and the archive could not use stops the import with one line that names it, and "
            "nothing is kept (exit 1); any other mistake, such as a missing file, a file that is no CSV, an archive "
            "that cannot be opened or a wrong option, gives exit 2.");
        const QCommandLineOption itemOption("item",
                                            "Makes the groups along the path where they are missing, and gives each "
                                            "tag without an attribute there a snapshot and a trend, or an alarm, that "
                                            "Everyone may read.",
                                            "PATH");
        parser.addOptions({DatabaseOption, itemOption});
        parser.addPositionalArgument("files", "The CSV files.", "CSV...");
        ParseCommandLine(parser, arguments);
        if (!parser.isSet(DatabaseOption))
            throw BadUsage("--db FILE is needed.");
        if (parser.positionalArguments().isEmpty())
            throw BadUsage("Name at least one CSV file; see --help.");
        const auto database = archive::OpenArchive(parser.value(DatabaseOption));
        // Keeps an absent option apart from one given with an empty path.
        const auto item = parser.isSet(itemOption) ? std::optional(parser.value(itemOption)) : std::nullopt;
        const auto path = parser.value(DatabaseOption);
        // The notice of waiting goes to standard error, so that standard output holds nothing but
        // the report.
        const auto report = archive::ImportCsv(*database, parser.positionalArguments(), item, [&] {
            std::fprintf(stderr,
                         "vellum-archive: another import or a save is writing to %s; this one waits its turn.\n",
                         qPrintable(path));
        });
        for (const auto& line : archive::DescribeImport(report))
            Print(line);
        return 0;
    } catch (const archive::BadImportData&) {
        // Handlers are tried from the top, so this one must precede the general one, which would
        // turn bad data into a 2. Rethrown, it leaves through Run to RunProgram.
        throw;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vellum-archive: %s\n", error.what());
        return 2;
    }
}

int Run()
{
    // The program's name is at 0. value(1) gives an empty text when no command was typed, where
    // at(1) would be out of range.
    auto arguments = QCoreApplication::arguments();
    // Kept out of the table below because it returns an exit code of its own; the others return
    // nothing and either succeed or throw.
    if (arguments.value(1) == "import") {
        arguments.removeAt(1);
        return Import(arguments);
    }
    const QHash<QString, void (*)(const QStringList&)> commands{{"init", Init}, {"serve", Serve}, {"passwd", Passwd}};
    // An unknown or missing name gives a null pointer and falls through to the general help.
    if (const auto command = commands.value(arguments.value(1))) {
        arguments.removeAt(1);
        command(arguments);
        return 0;
    }
    QCommandLineParser parser;
    parser.setApplicationDescription("The Vellum process-data archive. Each command has a --help of its own.");
    parser.addPositionalArgument("init", "Creates an archive.", "init |");
    parser.addPositionalArgument("serve", "Serves it over HTTP.", "serve |");
    parser.addPositionalArgument("passwd", "Sets an account's password.", "passwd |");
    parser.addPositionalArgument("import", "Loads samples and events from CSV files.", "import");
    // Only the program's name and the first argument are parsed, so "--help" is answered here,
    // while for "sevre --db a" the unknown --db does not hide the real mistake, the command.
    ParseCommandLine(parser, arguments.mid(0, 2));
    throw BadUsage("A command is needed: init, serve, passwd or import.");
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before Run, which takes the arguments from it.
    const QCoreApplication application(argc, argv);
    return RunProgram("vellum-archive", Run);
}
