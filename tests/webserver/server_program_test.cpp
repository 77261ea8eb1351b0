#include "platform/http/client.h"
#include "tests/support/common/paths.h"
#include "tests/support/common/testing.h"
#include "tests/support/site/test_site.h"

#include <QProcess>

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
    QProcess program;
    program.start(BuildPath("bin/vellum-server"), arguments);
    program.write(input);
    program.closeWriteChannel();
    program.waitForFinished();
    return {program.exitCode(), program.readAllStandardError()};
}

} // namespace

TEST(ServerProgram, SetsUpAFolderAndServesIt)
{
    const TestArchive archive;
    const TestFolder folder;
    const auto app = folder.app.Path();
    ASSERT_EQ(RunServer({"init", "--app", app, "--server", "elsewhere", "--project", TestArchive::Project}).exitCode,
              0);
    ASSERT_EQ(RunServer({"passwd", "--app", app}, QByteArray(TestArchive::Password) + '\n').exitCode, 0);

    const auto settings = folder.Read("VellumSvr.ini");
    folder.Write(R"(EN\Components\LMW_Footer.htt)", "<WC@USERGROUP></WC@USERGROUP> only");
    ASSERT_EQ(RunServer({"init", "--app", app, "--server", archive.ServerName()}).exitCode, 0);
    EXPECT_EQ(folder.Read("VellumSvr.ini"), QString(settings).replace("elsewhere", archive.ServerName()));
    for (const auto* secret : {"VellumSvr.ini", "VellumSvr.key"})
        EXPECT_FALSE(QFile::permissions(folder.PathOf(secret)) & (QFile::ReadGroup | QFile::ReadOther)) << secret;

    QProcess server;
    server.start(BuildPath("bin/vellum-server"), {"--app", app, "--listen", "127.0.0.1:0"});
    ASSERT_TRUE(server.waitForReadyRead());
    PageClient visitor(QString(server.readLine()).section(' ', -1).trimmed().chopped(1));
    EXPECT_NE(visitor.LogIn("engineer", TestArchive::Password, true).SetCookie("login"), "");
    EXPECT_TRUE(visitor.Get("/").text.contains("Engineers only"));

    server.terminate();
    ASSERT_TRUE(server.waitForFinished());
    EXPECT_TRUE(server.exitStatus() == QProcess::NormalExit && server.exitCode() == 0);
}

TEST(ServerProgram, LimitsTheConnectionsOfOneAddress)
{
    const TestFolder folder;
    const auto app = folder.app.Path();
    ASSERT_EQ(RunServer({"init", "--app", app, "--server", "elsewhere", "--project", TestArchive::Project}).exitCode,
              0);
    folder.Set("Settings", "ConnectionsPerAddress", "1");
    QProcess server;
    server.start(BuildPath("bin/vellum-server"), {"--app", app, "--listen", "127.0.0.1:0"});
    ASSERT_TRUE(server.waitForReadyRead());
    const auto url = QString(server.readLine()).section(' ', -1).trimmed().chopped(1);

    http::Client first(url, 30s);
    EXPECT_EQ(first.Send({"GET", "/nothing.txt"}).status, http::Status::NotFound);
    EXPECT_TRUE(Raises(http::ClientError::Broken, [&] { http::Client(url, 30s).Send({}); }));
    server.terminate();
    ASSERT_TRUE(server.waitForFinished());
}

TEST(ServerProgram, AnswersAMistakeWithOneLine)
{
    const TestFolder folder;
    const http::Listener other({}, [](const http::Request&) { return http::Response(); });
    const auto app = folder.app.Path();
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
        EXPECT_TRUE(errors.startsWith("vellum-server: ") && errors.count('\n') == 1) << errors;
    }
}
