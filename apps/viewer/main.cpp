// vellum-viewer: the browser that shows Vellum's pages with their controls.
#include "apps/viewer/viewer_window.h"
#include "platform/core/command_line.h"
#include "platform/core/error.h"
#include "platform/host/control_library.h"

#include <QApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QTimer>
#include <QWebEngineProfile>

#include <unistd.h>

using namespace vellum;
using namespace std::chrono_literals;

namespace {

// The page server serves only browsers that can host its controls, and knows them by the part in brackets.
constexpr auto UserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1) VellumViewer/" VELLUM_VERSION;

QUrl ReadAddress(int argc, char** argv)
{
    // Without a window system yet, so that --help works where there is no display.
    const QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Shows the pages of a Vellum page server, with their controls.");
    parser.addPositionalArgument("url", "The server's address, such as http://127.0.0.1:8080/", "URL");
    ParseCommandLine(parser, QCoreApplication::arguments());

    if (parser.positionalArguments().size() != 1)
        throw Error(ErrorCode::InvalidArgument, "Give one address, such as http://127.0.0.1:8080/");
    const auto text = parser.positionalArguments().constFirst();
    const QUrl url(text.contains("://") ? text : "http://" + text);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != "http" && url.scheme() != "https"))
        throw Error(ErrorCode::InvalidArgument, QString("'%1' is not an http or https address.").arg(text));
    return url;
}

// The page server chooses the language of its pages from these. The web engine names none by itself.
QString AcceptedLanguages()
{
    QStringList languages;
    for (const auto& language : QLocale::system().uiLanguages())
        languages << language << language.section(u'-', 0, 0);
    languages.removeDuplicates();
    languages.removeAll("C");
    return languages.join(u',');
}

void PrepareWindowSystem()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        throw Error(ErrorCode::InputOutput, "There is no display to open a window on.");
    // The web engine's sandbox refuses to start for root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

int View(int argc, char** argv)
{
    const auto address = ReadAddress(argc, argv);
    PrepareWindowSystem();
    const StopSignal stop;
    const QApplication application(argc, argv);
    QApplication::setStyle("Fusion");
    const auto& classes = LoadControlLibrary(ControlLibraryPath("Vellum.Client.Web"));

    // A named profile keeps its cookies on disk, and with them a remembered login.
    QWebEngineProfile profile("Vellum");
    profile.setHttpUserAgent(UserAgent);
    profile.setHttpAcceptLanguage(AcceptedLanguages());
    profile.setHttpCacheType(QWebEngineProfile::MemoryHttpCache);

    ViewerWindow window(classes, address, profile);
    window.Open(address);

    // Ending in order, rather than being killed, gives the profile the time to write its cookies.
    QTimer stopWatcher;
    QObject::connect(&stopWatcher, &QTimer::timeout, [&stop] {
        if (stop.WaitFor(0ms))
            QCoreApplication::exit();
    });
    stopWatcher.start(200ms);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    return RunProgram("vellum-viewer", [&] { return View(argc, argv); });
}
