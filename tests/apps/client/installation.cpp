/*
 * Makes a sample archive and a page server in a temporary folder and runs both as child processes.
 * The constructor initialises each once and then calls Start, which can be called again after
 * Stop: the data stays in the folder, while the addresses are read afresh.
 */
#include "tests/apps/client/installation.h"

#include "tests/support/common/paths.h"
#include "tests/support/common/testing.h"

namespace vellum::test {

namespace {

constexpr int PatienceMs = 120000;

// Gives the address that the server prints at the end of its first line.
QString Serve(QProcess& server, const QString& program, const QStringList& arguments)
{
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the system pick a free port, so the address is known only from what the server
    // prints.
    server.start(BuildPath("bin/" + program), arguments + QStringList{"--listen", "127.0.0.1:0"});
    EXPECT_TRUE(server.waitForReadyRead(PatienceMs)) << program;
    return QString(server.readLine()).section(' ', -1).trimmed();
}

void End(QProcess& server)
{
    server.terminate();
    server.waitForFinished(PatienceMs);
}

void Require(const Outcome& outcome)
{
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
}

} // namespace

Outcome RunToEnd(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(BuildPath("bin/" + program), arguments);
    process.write(input);
    process.closeWriteChannel();
    // A program that runs out of time gets -1 as well, not only one that crashed.
    const bool ended = process.waitForFinished(PatienceMs) && process.exitStatus() == QProcess::NormalExit;
    return {ended ? process.exitCode() : -1, process.readAllStandardOutput(), process.readAllStandardError()};
}

Installation::Installation()
{
    qputenv("VELLUM_SAMPLE_PASSWORD", Password);
    Require(RunToEnd("vellum-archive", {"init", "--db", m_folder.filePath("archive.db"), "--sample"}));
    Require(RunToEnd("vellum-server", {"init", "--app", m_folder.filePath("web"), "--project", "LMWTesting"}));
    Require(RunToEnd("vellum-server", {"passwd", "--app", m_folder.filePath("web")}, QByteArray(Password) + '\n'));
    Start();
}

Installation::~Installation()
{
    Stop();
}

void Installation::Start()
{
    const auto app = m_folder.filePath("web");
    const auto archive = Serve(m_archive, "vellum-archive", {"serve", "--db", m_folder.filePath("archive.db")});
    Require(RunToEnd("vellum-server", {"init", "--app", app, "--server", archive.section('/', 2, 2)}));
    m_url = Serve(m_server, "vellum-server", {"--app", app});
}

void Installation::StopArchive()
{
    End(m_archive);
}

void Installation::Stop()
{
    // The page server goes first, while its archive still runs. After StopArchive the second call
    // finds no process and returns at once.
    End(m_server);
    End(m_archive);
}

} // namespace vellum::test
