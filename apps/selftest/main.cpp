// vellum-selftest: runs the built-in tests of one of the two libraries and prints their rows.
#include "client/shell/class_ids.h"
#include "client/shell/selftest/component_test.h"
#include "platform/core/command_line.h"
#include "platform/core/error.h"
#include "platform/host/control_library.h"
#include "platform/ui/prompts.h"
#include "webserver/application/settings.h"
#include "webserver/component_test.h"
#include "webserver/services/administrator.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QUrl>

#include <cstdio>

using namespace vellum;

namespace {

// Nobody is there to close a message box.
class UnattendedPrompts : public Prompter
{
    PromptAnswer Message(const Prompt& prompt) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(prompt.title), qPrintable(prompt.text.simplified()));
        return prompt.buttons == PromptButtons::AbortRetryIgnore ? PromptAnswer::Abort : PromptAnswer::Cancel;
    }

    QString Input(const Prompt& /*prompt*/) override { return {}; }
};

void SetUnlessSet(const char* variable, const QString& value)
{
    if (qEnvironmentVariableIsEmpty(variable))
        qputenv(variable, value.toUtf8());
}

// The client's tests look for the archive on this computer over plain HTTP, and the installation knows its port and its
// administrator. Behind a TLS proxy the settings give the proxy's port, where no plain HTTP is spoken.
void TakeSettingsFrom(const webserver::AppFolder& app)
{
    webserver::cInifile settings(app.SettingsFile());
    const auto archive = QUrl::fromUserInput(webserver::ReadArchiveAddress(settings).server);
    if (archive.scheme() == "http" && archive.port() > 0)
        SetUnlessSet("VELLUM_ARCHIVE_PORT", QString::number(archive.port()));

    const auto administrator = webserver::ReadPortalAdministrator(app);
    SetUnlessSet(client::ComponentTest::ConnectionStringSetting,
                 QString("LMWTesting,%1,0,%2").arg(administrator.userName, administrator.password));
}

Recordset RunClientTests()
{
    const UnattendedPrompts prompts;
    const auto& classes = LoadControlLibrary(ControlLibraryPath("Vellum.Client.Web"));
    const auto tests = FindPublicClass(classes, client::ComponentTestClassID).create(nullptr);
    return *std::static_pointer_cast<Recordset>(tests.object.Call("RunTests").object.target);
}

bool PrintRows(const Recordset& results)
{
    int succeeded = 0;
    for (int row = 0; row < results.RecordCount(); ++row) {
        const auto cell = [&](const char* field) { return results.Value(row, results.IndexOf(field)); };
        const bool ok = cell("Succeeded").ToBoolean();
        succeeded += ok;
        std::printf("%-6s  %s: %s\n", ok ? "ok" : "FAILED", qPrintable(cell("Name").ToText()),
                    qPrintable(cell("Description").ToText()));
    }
    std::printf("%d of %d succeeded\n", succeeded, results.RecordCount());
    return succeeded == results.RecordCount();
}

int Test(int argc, char** argv)
{
    // The rows, and why a test failed, are all that is printed. What Qt says of the platform (a missing runtime folder,
    // size hints that the off-screen windows ignore) is no result. QT_LOGGING_RULES can still show it.
    QLoggingCategory::setFilterRules("default.warning=false");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Runs the self-test of the control library against the archive on this computer, or of the page server against "
        "the archive of its settings; the archive must be running. "
        "Why a test failed, where that is known, is told once on standard error.");
    parser.addPositionalArgument("library", "Whose tests to run.", "client | server");
    parser.addOption({"data",
                      "The installation that gives the archive's address and administrator (default: var). "
                      "For the client, VELLUM_ARCHIVE_PORT and VELLUM_TEST_CONNECTION hold over it; behind a TLS "
                      "proxy, VELLUM_ARCHIVE_PORT must give the archive's own port.",
                      "DIR", "var"});
    {
        // Without a window system yet, which may have things to say of its own.
        const QCoreApplication application(argc, argv);
        ParseCommandLine(parser, QCoreApplication::arguments());
    }

    const auto library = parser.positionalArguments().join(' ');
    if (library != "client" && library != "server")
        throw Error(ErrorCode::InvalidArgument, "Say which tests to run: client or server.");

    const auto data = parser.value("data");
    const webserver::AppFolder app(data + "/web");
    if (QFile::exists(data + "/web/VellumSvr.ini"))
        TakeSettingsFrom(app);
    else if (parser.isSet("data") || library == "server")
        throw Error(ErrorCode::PathNotFound, QString("There is no installation in '%1'.").arg(data));

    SetUnlessSet("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    QApplication::setStyle("Fusion");
    return PrintRows(library == "client" ? RunClientTests() : webserver::ComponentTest(app).RunTests()) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return RunProgram("vellum-selftest", [&] { return Test(argc, argv); });
}
