// vellum-server: hosts the page application of an application folder, and sets such a folder up.
#include "platform/core/command_line.h"
#include "platform/core/error.h"
#include "platform/core/password_prompt.h"
#include "platform/http/handler_pool.h"
#include "platform/http/listener.h"
#include "webserver/application/settings.h"
#include "webserver/content/dll_resource.h"
#include "webserver/installation.h"
#include "webserver/lumorix.h"

#include <QCoreApplication>

#include <cstdio>

#include <malloc.h>

using namespace vellum;
using namespace vellum::webserver;

namespace {

void RequireApplication(const AppFolder& app)
{
    if (!cDLLResource(app.ResourceLibrary(DefaultLanguage)).FileExists()) {
        throw Error(ErrorCode::FileNotFound,
                    QString("'%1' is not an application folder. Set it up with 'vellum-server init'.").arg(app.Path()));
    }
}

// The handlers that work at once keep an allocator arena each, and the threads beyond them, which mostly wait for the
// archive, share those. Left alone, each of the scores of threads that a crowd of waiting logins starts would keep an
// arena of its own, and what the sessions made there left behind when they ended would stay with it: a few crowds of
// sessions grew the server by a fifth to a third.
void ShareAllocatorArenas(unsigned working)
{
    mallopt(M_ARENA_MAX, static_cast<int>(working ? working : http::HandlerPool::DefaultWorking()));
}

void Serve(const AppFolder& app, const http::Endpoint& endpoint)
{
    RequireApplication(app);
    cInifile settings(app.SettingsFile());
    const auto threads = ReadListenerThreads(settings);
    ShareAllocatorArenas(threads.handlers);
    const StopSignal stop;
    pages::Site site(PageApplication(app));
    const http::Listener listener(endpoint, [&site](const http::Request& request) { return site.Handle(request); },
                                  {.bodySize = pages::Site::MaxBodySize,
                                   .connectionsPerAddress = ReadConnectionsPerAddress(settings),
                                   .networkThreads = threads.network,
                                   .handlerThreads = threads.handlers});
    std::printf("Serving the pages at http://%s/\n", qPrintable(listener.Address().ToText()));
    std::fflush(stdout);
    stop.Wait();
}

int Run()
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Serves the pages of Vellum Web Client.");
    parser.addPositionalArgument("command",
                                 "None: serve.\n"
                                 "init: set up the folder, or bring it up to date.\n"
                                 "passwd: store the password of PortalAdminUser, read from standard input.",
                                 "[init|passwd]");
    parser.addOptions({
        {"app", "The application folder.", "DIR"},
        {"listen", "Where to serve; 127.0.0.1:8080 unless given.", "HOST:PORT", "127.0.0.1:8080"},
        {"server", "For init: the archive, as this server and the viewers reach it.", "HOST:PORT"},
        {"project", "For init: the archive's project.", "NAME"},
    });
    ParseCommandLine(parser, QCoreApplication::arguments());

    const auto command = parser.positionalArguments().join(u' ');
    if (!command.isEmpty() && command != "init" && command != "passwd")
        throw Error(ErrorCode::InvalidArgument, QString("There is no command '%1'. Try --help.").arg(command));
    if (command != "init" && (parser.isSet("server") || parser.isSet("project")))
        throw Error(ErrorCode::InvalidArgument, "--server and --project belong to the command init.");
    if (parser.value("app").isEmpty())
        throw Error(ErrorCode::InvalidArgument, "Name the application folder with --app DIR.");

    const AppFolder app(parser.value("app"));
    if (command == "init") {
        SetUpApplication(app, QCoreApplication::applicationDirPath() + "/../lib",
                         {parser.value("server"), parser.value("project")});
    } else if (command == "passwd") {
        RequireApplication(app);
        SetPortalAdminPassword(app, ReadNewPassword("PortalAdminUser"));
    } else {
        Serve(app, http::Endpoint::Parse(parser.value("listen")));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    return RunProgram("vellum-server", Run);
}
