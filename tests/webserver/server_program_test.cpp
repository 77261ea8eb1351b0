/*
 * Runs the built vellum-server as a separate process and checks its exit code, its error text and
 * what it serves. A folder is set up with init and, where a login is needed, passwd; then the
 * server starts, and the line it prints tells the address to use. Terminate must be followed by
 * waiting for the end before the exit code can be read.
 */
#include "platform/http/client.h"
#include "tests/support/common/child_program.h"
#include "tests/support/common/paths.h"
#include "tests/support/common/testing.h"
#include "tests/support/site/test_site.h"

using namespace std::chrono_literals;

using namespace vellum;
using namespace vellum::test;

namespace {

struct Outcome
{
    int exitCode;
    QString errors;
};

Outcome RunServer(const QStringList& arguments, const QByteArray& input = {})
{
    const auto outcome = RunProgram(BuildPath("bin/vellum-server"), arguments, input);
    return {outcome.exitCode, outcome.errors};
}

// Gives the address that it listens on, from the line that ends in it and a full stop.
QString Listen(ChildProgram& server)
{
    const QString line = server.ReadLine();
    EXPECT_FALSE(line.isEmpty()) << "the server did not say where it listens";
    auto address = line.section(' ', -1).trimmed();
    // Drops the full stop that ends the sentence.
    address.chop(1);
    return address;
}

} // namespace

TEST(ServerProgram, SetsUpAFolderAndServesIt)
{
    const TestArchive archive;
    const TestFolder folder;
    const auto app = folder.app.Path();
    ASSERT_EQ(RunServer({"init", "--app", app, "--server", "elsewhere", "--project", TestArchive::Project}).exitCode,
              0);
    // The password goes in through standard input, ended by a line break.
    ASSERT_EQ(RunServer({"passwd", "--app", app}, QByteArray(TestArchive::Password) + '\n').exitCode, 0);

    const auto settings = folder.Read("VellumSvr.ini");
    // Edited before the second init, which must leave it alone. The footer shows "Engineers only"
    // further down.
    folder.Write(R"(EN\Components\LMW_Footer.htt)", "<WC@USERGROUP></WC@USERGROUP> only");
    ASSERT_EQ(RunServer({"init", "--app", app, "--server", archive.ServerName()}).exitCode, 0);
    // The second init may change the server name and nothing else, so the project and the password
    // survive it.
    EXPECT_EQ(folder.Read("VellumSvr.ini"), QString(settings).replace("elsewhere", archive.ServerName()));
    for (const auto* secret : {"VellumSvr.ini", "VellumSvr.key"})
        EXPECT_FALSE(QFile::permissions(folder.PathOf(secret)) & (QFile::ReadGroup | QFile::ReadOther)) << secret;

    // Port 0 lets the system choose a free one, so tests do not collide.
    ChildProgram server(BuildPath("bin/vellum-server"), {"--app", app, "--listen", "127.0.0.1:0"});
    PageClient visitor(Listen(server));
    EXPECT_NE(visitor.LogIn("engineer", TestArchive::Password, true).SetCookie("login"), "");
    EXPECT_TRUE(visitor.Get("/").text.contains("Engineers only"));

    server.Terminate();
    ASSERT_TRUE(server.WaitForFinished());
    EXPECT_TRUE(server.ExitedNormally() && server.ExitCode() == 0);
}

TEST(ServerProgram, LimitsTheConnectionsOfOneAddress)
{
    const TestFolder folder;
    const auto app = folder.app.Path();
    ASSERT_EQ(RunServer({"init", "--app", app, "--server", "elsewhere", "--project", TestArchive::Project}).exitCode,
              0);
    folder.Set("Settings", "ConnectionsPerAddress", "1");
    ChildProgram server(BuildPath("bin/vellum-server"), {"--app", app, "--listen", "127.0.0.1:0"});
    const auto url = Listen(server);

    http::Client first(url, 30s);
    // The answer proves that the first connection is made and counted. The client stays in scope
    // and holds it, so the next one is over the limit of one.
    EXPECT_EQ(first.Send({"GET", "/nothing.txt"}).status, http::Status::NotFound);
    EXPECT_TRUE(Raises(http::ClientError::Broken, [&] { http::Client(url, 30s).Send({}); }));
    server.Terminate();
    ASSERT_TRUE(server.WaitForFinished());
}

TEST(ServerProgram, AnswersAMistakeWithOneLine)
{
    const TestFolder folder;
    // Holds a port for the whole test, so that the last mistake asks for an address already in
    // use.
    const http::Listener other({}, [](const http::Request&) { return http::Response(); });
    const auto app = folder.app.Path();
    // In order: no arguments, an unknown option, an unknown command, passwd with no input, the
    // folder above the site's, an address that cannot be read, and one that is taken.
    const QStringList mistakes[] = {
        {},
        {"--bogus"},
        {"bogus", "--app", app},
        {"passwd", "--app", app},
        {"--app", folder.parent.path()},
        {"--app", app, "--listen", "nonsense"},
        {"--app", app, "--listen", other.Address().ToText()},
    };
    for (const auto& arguments : mistakes) {
        const auto [exitCode, errors] = RunServer(arguments);
        EXPECT_EQ(exitCode, 1) << errors;
        // Exactly one line break, so a mistake brings neither a usage text nor a second message.
        EXPECT_TRUE(errors.startsWith("vellum-server: ") && errors.count('\n') == 1) << errors;
    }
}
