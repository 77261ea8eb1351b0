/*
 * Runs the built vellum-archive program as child processes inside a temporary folder and judges it
 * by exit code, printed text and what a client connection can read. One-shot commands go through
 * Run, which merges errors into the output and waits for the end; the long-running server goes
 * through Serve, which keeps the process in m_server and gives back the address it printed. A
 * database has to be made with init before it can be served. The test body may stop the server
 * itself, and the fixture's destructor kills whatever is left.
 */
#include "tests/archive/archive_test.h"

#include "archive/server/setup.h"
#include "platform/http/client.h"
#include "tests/support/common/child_program.h"
#include "tests/support/common/paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <thread>

namespace vellum::test {

namespace {

using namespace std::chrono_literals;

// Upper bound for one wait on a child process, so that a hang becomes a failed test. The unit
// matters: the simulator test compares Patience.count(), 120000, with a timer that counts
// milliseconds.
constexpr std::chrono::milliseconds Patience = 120s;

class Program : public testing::Test
{
protected:
    struct Outcome
    {
        int exitCode;
        QString output;
    };

    // Taken out of this process's environment before a child is started, so that a value set in
    // the tester's shell does not carry over into the test.
    Program() { qunsetenv("VELLUM_SAMPLE_PASSWORD"); }

    // The body runs before members are destroyed, so the server has ended by the time m_folder
    // removes the directory holding its database. It also runs after tests that have already
    // stopped the server.
    ~Program() override { Kill(); }

    // Closing the input lets a program that reads it meet the end instead of waiting. Errors are
    // merged because the tests look for messages without caring which stream carried them. A
    // timeout is only an EXPECT, so the outcome is still collected afterwards.
    Outcome Run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) const
    {
        ChildProgram process(program, arguments, {.workingDirectory = m_folder.path(), .mergeErrors = true});
        process.Write(input);
        process.CloseInput();
        EXPECT_TRUE(process.WaitForFinished(Patience)) << program;
        return {process.ExitCode(), process.TakeOutput()};
    }

    // The arguments are split at spaces as in a command line, with double quotes holding words
    // together, so an argument that contains a space needs quotes here.
    Outcome Archive(const QString& arguments, const QByteArray& input = {}) const
    {
        return Run(BuildPath("bin/vellum-archive"), QProcess::splitCommand(arguments), input);
    }

    // Gives the password that was drawn.
    QString Init(const QString& options) const
    {
        // Takes everything after the first "Password: " to the end, so the password must be the
        // last thing printed. The exit code is not looked at: if init fails without that text, the
        // result is empty and the failure shows when the test tries to log in.
        return Archive("init --db archive.db " + options).output.section("Password: ", 1).trimmed();
    }

    // Gives the address.
    QString Serve(const QStringList& options = {}, const QString& database = "archive.db")
    {
        m_server.reset();
        // With --listen 0 the address is not known beforehand and has to be read from the server's
        // first line. Errors stay unmerged, so that a test can look at them separately.
        m_server.emplace(BuildPath("bin/vellum-archive"),
                         QStringList{"serve", "--db", database, "--listen", "0"} + options,
                         ChildProgram::Options{.workingDirectory = m_folder.path()});
        // This wait is also what orders the test: once the line has arrived, the server listens
        // and a client may connect.
        const auto line = m_server->ReadLine(Patience);
        EXPECT_FALSE(line.isEmpty()) << "the archive did not say where it listens";
        return QString(line).section("listening on ", 1).trimmed();
    }

    // Does nothing when no server was started. It waits for the process to end, so the next
    // command does not meet a server that still has the database open; m_server keeps the ended
    // process.
    void Kill()
    {
        if (m_server) {
            m_server->Kill();
            EXPECT_TRUE(m_server->WaitForFinished(Patience));
        }
    }

    // Declared first and therefore destroyed last, after the server and the connection that depend
    // on what is in it.
    QTemporaryDir m_folder;
    std::optional<ChildProgram> m_server;
    QRXConnection m_connection;
};

} // namespace

TEST_F(Program, AcknowledgedSaveSurvivesAKill)
{
    const auto password = Init("--sample");
    m_connection.Connect("LMWTesting,engineer,0," + password, Serve({"--simulate"}));
    const auto week = AttributeAt(m_connection, "Favorites/Energy Watch/Power Demand Trend");
    // A week of minutes is 10080, so 10078 to 10082 records pass. The margin leaves room at the
    // edges of the period.
    EXPECT_NEAR(ReadMerged(m_connection, {week})->RecordCount(), 7 * 24 * 60, 2);
    // Save has to return true before the kill, since only an acknowledged change is promised to be
    // there after the restart.
    ASSERT_TRUE(m_connection.Items().AddGroup("Kept", ItemAt(m_connection, "Favorites"))->Save());
    Kill();

    // The new password is read from standard input. It contains a comma on purpose of the next
    // step: as the last field of the connection string it must come through whole, although commas
    // separate the fields before it.
    EXPECT_EQ(Archive("passwd --db archive.db engineer", "a new, long one\n").exitCode, 0);
    m_connection.Connect("LMWTesting,engineer,0,a new, long one", Serve());
    EXPECT_TRUE(ItemAt(m_connection, "Favorites/Kept")->IsGroup());
    // Terminate, unlike Kill, gives the program a chance to shut down by itself, which is why a
    // normal exit with code 0 is expected here.
    m_server->Terminate();
    ASSERT_TRUE(m_server->WaitForFinished(Patience));
    EXPECT_TRUE(m_server->ExitedNormally());
    EXPECT_EQ(m_server->ExitCode(), 0);
}

// An import holds the store for writing from before the archive starts, and longer than a statement waits by itself
// (ten seconds). The simulator waits for it without a word, and writes on once it can.
TEST_F(Program, SimulatorWaitsQuietlyBesideALongImport)
{
    Init("--sample");
    const auto store = archive::OpenArchive(m_folder.filePath("archive.db"));
    // An aggregate without grouping yields one row, so a single Next reaches the newest sample
    // time.
    const auto latest = [&] {
        auto row = store->Select("SELECT max(time) FROM samples");
        row.Next();
        return row.TimeAt(0);
    };
    Time released;
    {
        const archive::Transaction importing(*store, archive::Transaction::Mode::Write);
        // Counted from before the server starts, so its start-up uses part of the 13 seconds. A
        // simulator that is ready within 3 seconds still meets more than ten seconds of a held
        // store.
        const auto until = std::chrono::steady_clock::now() + 13s;
        Serve({"--simulate"});
        std::this_thread::sleep_until(until);
        // Read while the transaction still holds the store. The loop below waits for a sample of
        // this time or later, which shows that the simulator went on after the release.
        released = Now();
    }
    QElapsedTimer timer;
    timer.start();
    while (latest() < released && timer.elapsed() < Patience.count())
        std::this_thread::sleep_for(50ms);
    EXPECT_GE(latest(), released);
    m_server->Terminate();
    // The process must have ended before its errors are taken, or a late message could be missed.
    ASSERT_TRUE(m_server->WaitForFinished(Patience));
    EXPECT_EQ(m_server->TakeErrors(), "");
}

TEST_F(Program, MistakeGetsOneClearLine)
{
    Init("--project Works");
    // Keeps what follows the scheme. The server stays up during the cases, so the one that listens
    // on this same address finds it taken.
    const auto address = Serve().section("//", 1);
    // The cases lean on the state made above: archive.db exists, so it cannot be created again,
    // and it was made without --sample, so it cannot be simulated. The passwd case for QRXSysAdmin
    // gets empty input, a password of length 0 where 1 to 1024 is asked for.
    const std::pair<QString, const char*> cases[] = {
        {"", "command is needed"},
        {"init --sample", "--db FILE"},
        {"init --db other.db", "--project NAME"},
        {"init --db other.db --project a,b", "commas"},
        {"init --db archive.db --sample", "Cannot create"},
        {"serve --db missing.db", "no archive"},
        {"serve --db archive.db --simulate", "--sample"},
        {"serve --db archive.db --connections-per-address many", "whole number"},
        {"serve --db archive.db --listen " + address, "127.0.0.1"},
        {"passwd --db archive.db nobody", "no user"},
        {"passwd --db archive.db QRXSysAdmin", "1 to 1024"},
    };
    for (const auto& [arguments, reason] : cases) {
        const auto outcome = Archive(arguments);
        EXPECT_EQ(outcome.exitCode, 1) << arguments;
        // Exactly one line break, with errors merged in, means that the reason stands alone,
        // without a usage text or a second message.
        EXPECT_EQ(outcome.output.count('\n'), 1) << outcome.output;
        EXPECT_THAT(outcome.output.toStdString(), HasSubstr(reason));
    }
    // Two of the cases name other.db in an init that is refused; neither may leave a file behind.
    EXPECT_FALSE(QFile::exists(m_folder.filePath("other.db")));
}

TEST_F(Program, ImportTellsBadDataFromOtherMistakes)
{
    Init("--project Works");
    // The ASSERT leaves only this lambda, not the test. The file is closed when the lambda
    // returns, so its content is complete before an import reads it.
    const auto write = [&](const char* name, const QByteArray& content) {
        QFile file(m_folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    write("good.csv", "tag,time,value\nTT-900,2024-05-03 12:00:00,1421.5\n");
    write("samples.csv", "tag,time,value\nTT-901,2024-05-03 12:00:00,1421.5\nTT-901,2024-05-03 12:01:00,\"1,5\"\n");
    write("notes.csv", "These are no values\n");
    const char nul[] = "tag,time,value\nTT-900,2024-05-03 12:00:00,1\0\n";
    // The length is given because a plain C string would end at the embedded NUL. Subtracting 1
    // drops just the terminator that the compiler adds.
    write("nul.csv", QByteArray(nul, sizeof nul - 1));
    write("events.csv", "tag,active,ended,acknowledged\nTAH-900,2024-05-03 12:00:00,2024-05-03 11:00:00,\n");
    // Terminal sequences for a colour and a window title; the message must show them escaped. A
    // hex escape in C++ swallows all hex digits after it, so the characters following these matter
    // when the text is edited.
    write("escape.csv", "tag,time,value\nTT\x1B[31mRED\x1B]0;title\x07,2024-05-03 12:00:00,1\n");
    // Exit code 1 means that a row in a CSV file is wrong, 2 that something else is: the options,
    // a missing file, a file that is no CSV, or the archive. The last case joins 33 names, one
    // more than the 32 levels allowed.
    const std::tuple<QString, int, const char*> cases[] = {
        {"import --db archive.db good.csv samples.csv", 1,
         "vellum-archive: samples.csv, line 3, column 3 (value): \"1,5\" has a decimal comma; write it with a decimal "
         "point, as 1.5. Nothing was imported.\n"},
        {"import --db archive.db good.csv missing.csv", 2, "vellum-archive: There is no file 'missing.csv'.\n"},
        {"import --db archive.db good.csv notes.csv", 2, "no CSV"},
        {"import --db missing.db good.csv", 2, "no archive"},
        {"import --db archive.db events.csv", 1, "is before the event became active"},
        {"import --db archive.db escape.csv", 1, "\"TT\\u{1B}[31mRED\\u{1B}]0;title\\u{7}\" holds a tab"},
        {"import --db archive.db nul.csv", 1,
         "\"1\\u{0}\" is no number; write one with a decimal point, such as 1.5 or "
         "-2.5e3, or leave the cell empty. Nothing was imported.\n"},
        {"import --db good.csv good.csv", 2,
         "Cannot open the archive 'good.csv'. The archive's store failed: file is "
         "not a database."},
        {"import --db archive.db", 2, "at least one CSV file"},
        {"import good.csv", 2, "--db FILE"},
        {"import --db archive.db --items Plant good.csv", 2, "Unknown option 'items'"},
        {"import --db archive.db --item Plant/ good.csv", 2, "--item needs names"},
        {"import --db archive.db --item= good.csv", 2, "--item needs names"},
        {"import --db archive.db --item " + QStringList(33, "G").join('/') + " good.csv", 2, "at most 32 deep"},
    };
    for (const auto& [arguments, exitCode, reason] : cases) {
        const auto outcome = Archive(arguments);
        EXPECT_EQ(outcome.exitCode, exitCode) << arguments;
        EXPECT_EQ(outcome.output.count('\n'), 1) << outcome.output;
        // The closing line break is itself a control character, so it is trimmed before the
        // search.
        EXPECT_FALSE(outcome.output.trimmed().contains(QRegularExpression("\\p{Cc}"))) << arguments;
        EXPECT_THAT(outcome.output.toStdString(), HasSubstr(reason));
    }

    const auto help = Archive("import --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.output.toStdString(), HasSubstr("tag,active,ended,acknowledged"));
    // good.csv came first in several refused imports. That its sample is now added rather than
    // replaced, and its tag created, shows that a refusal covers the files before the bad one too.
    const auto outcome = Archive("import --db archive.db good.csv");
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(outcome.output, "good.csv: 1 row read, 1 sample added, none replaced.\n"
                              "Tags created: TT-900.\n")
        << "nothing was kept before";
}

TEST_F(Program, LimitsTheConnectionsOfOneAddress)
{
    Init("--project Works");
    const auto url = Serve({"--connections-per-address", "1"});
    http::Client first(url, 30s);
    // Any answer shows that the connection was accepted. The first client holds the single place
    // while the second tries, and the last line checks that the refusal did not cost the first its
    // connection.
    EXPECT_EQ(first.Send({}).status, http::Status::NotFound);
    EXPECT_TRUE(Raises(http::ClientError::Broken, [&] { http::Client(url, 30s).Send({}); }));
    EXPECT_EQ(first.Send({}).status, http::Status::NotFound);
}

// On the sample plant where `./run` keeps it, as the document has it.
TEST_F(Program, DocumentedWayOfLoadingDataWorks)
{
    ASSERT_TRUE(QDir(m_folder.path()).mkdir("var"));
    // Init always writes archive.db, so the command is spelled out here for the path under var.
    const auto password = Archive("init --db var/archive.db --sample").output.section("Password: ", 1).trimmed();
    QFile document(SourcePath("docs/archive.md"));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    // Cuts from the section's heading to the next heading of the same level. A "###" heading does
    // not end it, since a space must follow the second #.
    const auto example = QString(document.readAll()).section("## Loading your own data", 1).section("\n## ", 0, 0);
    // The lazy match stops at the nearest closing fence, and the dot has to match line breaks for
    // blocks of several lines. The captured text keeps its last line break, as the script's output
    // does.
    const QRegularExpression block("```(sh|text)\n(.*?)```", QRegularExpression::DotMatchesEverythingOption);
    // Lets the documented scripts call the program by its bare name. The change applies to this
    // whole test process and is not undone.
    qputenv("PATH", QFile::encodeName(BuildPath("bin")) + ':' + qgetenv("PATH"));
    std::optional<QString> output; // of the script just before
    int scripts = 0, outputs = 0;
    for (const auto& match : block.globalMatch(example)) {
        if (match.captured(1) == "text") {
            if (output) {
                EXPECT_EQ(*output, match.captured(2)) << "what the documentation says the script prints";
                ++outputs;
            }
            // Only the text block directly after a script counts as its output; a second one in a
            // row is passed over.
            output.reset();
            continue;
        }
        // The script is fed to the shell as input. With -e it stops at the first failing command,
        // whose code then fails the test.
        const auto outcome = Run("sh", {"-e"}, match.captured(2).toUtf8());
        ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
        output = outcome.output;
        ++scripts;
    }
    // Without these counts, a changed heading or fence in the document would leave nothing to run
    // and the loop would pass.
    EXPECT_EQ(scripts, 2);
    EXPECT_EQ(outputs, 1);

    m_connection.Connect("LMWTesting,QRXSysAdmin,0," + password, Serve({}, "var/archive.db"));
    const auto read = [&](const char* name) {
        return ReadFrom(m_connection, QString("Plant/Kiln/") + name, "2024-05-01");
    };
    const auto samples = read("TT-900 Trend");
    ASSERT_EQ(samples->RecordCount(), 3);
    // Value takes the row and then the column, both from 0: column 0 holds the time, column 1 the
    // value.
    EXPECT_EQ(samples->Value(0, 0), Variant(At("2024-05-03 14:00:00")));
    EXPECT_EQ(samples->Value(0, 1), Variant(1421.5));
    EXPECT_EQ(samples->Value(1, 0), Variant(At("2024-05-03 14:01:00.250")));
    const auto events = read("TAH-900");
    ASSERT_EQ(events->RecordCount(), 2);
    EXPECT_EQ(events->Value(1, 2), Variant(At("2024-05-03 14:40:00")));
    EXPECT_TRUE(events->Value(1, 3).IsNull()) << "an empty cell is no time";
}

} // namespace vellum::test
