// The viewer and the self-test, against the real page server and archive.
#include "tests/apps/client/viewer.h"

#include <QFile>
#include <QRegularExpression>

using namespace vellum::test;

namespace {

const QString StatusText = "document.getElementById('status').textContent";

// Waits for the link in a fully loaded page, since a click sent too early would find no element.
void Follow(Viewer& viewer, const QString& link)
{
    viewer.AwaitScript(QString("document.readyState == 'complete' && !!document.querySelector('a.%1')").arg(link),
                       "true");
    viewer.Script(QString("document.querySelector('a.%1').click()").arg(link));
}

void LogIn(Viewer& viewer)
{
    Follow(viewer, "to-login");
    // The two values are joined without a separator: "complete" and the form's id "login" give
    // "completelogin".
    viewer.AwaitScript("document.readyState + document.forms.login.id", "completelogin");
    for (const auto& [field, text] : {std::pair{"user-name", "engineer"}, {"password", Installation::Password}}) {
        viewer.Script(QString("document.getElementById('%1').focus()").arg(field));
        viewer.Type(text);
        // The typed text must have reached the field before the focus moves on, or its end would
        // land in the next one.
        viewer.AwaitScript("document.activeElement.value", text);
    }
    // With `remember` checked the login outlasts this viewer, which the restart test needs for its
    // second one.
    viewer.Script("(remember.checked = true, document.forms.login.requestSubmit())");
}

void OpenUtility(Viewer& viewer)
{
    Follow(viewer, "to-utility");
    viewer.AwaitScript(StatusText, "Connected to LMWTesting");
}

// Leaves an unsaved favourite, periodic updates switched on and the save dialog open, so that
// callers can end or reload the page in the midst of all three.
void StartAutoUpdateAndDialog(Viewer& viewer)
{
    viewer.Click("New Favorite");
    viewer.See("tab: New Favorite (1)");
    EXPECT_EQ(viewer.Script("Browser.AddAttributeByID(1, 10)"), "true");
    for (const char* button : {"Refresh Data", "Settings", "Periodically update snapshot data.", "OK", "Save"})
        viewer.Click(button);
    viewer.See("title: Save favorite...");
}

TEST(Viewer, AFavouriteIsDrawnSavedAndFoundAgainAfterARestart)
{
    Installation installation;
    {
        // The inner scope ends the first viewer before the servers restart, so the second one can
        // draw only on what was stored.
        Viewer viewer(installation);
        LogIn(viewer);
        OpenUtility(viewer);
        EXPECT_EQ(viewer.Script("Browser.AddAttributeByID(101, 10)"), "true");
        viewer.Click("Refresh Data");
        viewer.See("drawn: Steam Pressure Trend");

        viewer.Click("Save");
        viewer.See("title: Save favorite...");
        viewer.Type("Morning check");
        viewer.Click("Favorites");
        viewer.Click("OK");
        viewer.See("Item was saved successfully");
        viewer.Click("OK");
        viewer.See("tab: Morning check");
        EXPECT_TRUE(viewer.Close());
    }
    installation.Stop();
    installation.Start();

    // The cookie logs the visitor in this time.
    Viewer viewer(installation);
    OpenUtility(viewer);
    viewer.Open("Favorites");
    viewer.Open("Morning check");
    viewer.Click("Refresh Data");
    viewer.See("drawn: Steam Pressure Trend");

    StartAutoUpdateAndDialog(viewer);
    // Here the viewer is ended with the save dialog still open, unlike the first one, which was
    // closed with nothing pending.
    EXPECT_TRUE(viewer.Terminate());
}

TEST(Viewer, OutlivesAPageThatGoesInMidUseAndSaysWhatCannotBeReached)
{
    Installation installation;
    Viewer viewer(installation);
    LogIn(viewer);
    OpenUtility(viewer);
    // A failed call must come back to the script as a rejection and leave the page usable for the
    // steps that follow.
    EXPECT_TRUE(viewer.Script("Browser.MaximiseSlot(4)").startsWith("rejected: "));
    StartAutoUpdateAndDialog(viewer);

    // The page waits for the dialog, and then for the question about the new favourite.
    installation.StopArchive();
    viewer.Script("location.reload()");
    // Cancel closes the save dialog, OK the message that nothing was saved, and No declines the
    // question about saving; only then can the page reload.
    for (const char* button : {"Cancel", "OK", "No"})
        viewer.Click(button);
    // The page server still runs, so the page itself loads and reports the missing archive in its
    // status. Once both servers are stopped, below, the viewer has to say so in a box of its own.
    viewer.AwaitScript(StatusText, "Could not connect: ");

    installation.Stop();
    viewer.Click("Reload");
    viewer.See("title: The server cannot be reached");
    EXPECT_TRUE(viewer.Close());
}

// Tries four ways out of the page: a link, Reload, closing the window and Back. The first three
// are called off and must leave everything as it was; the last is answered with No and goes
// through.
TEST(Viewer, AsksBeforeAPageWithAnUnsavedFavouriteIsLeft)
{
    const QString question = "The item you are about to close is new! Do you wish to save this item?";
    Installation installation;
    Viewer viewer(installation);
    LogIn(viewer);
    OpenUtility(viewer);
    viewer.Click("New Favorite");
    viewer.See("tab: New Favorite (1)");
    // Checks the tab and also asks the page something, which shows that it is still the same page
    // and still gets answers from the control.
    const auto staysOnUtility = [&] {
        viewer.See("tab: New Favorite (1)");
        EXPECT_EQ(viewer.Script("document.body.className + ' ' + await Browser.ItemSelectIsVisible()"),
                  "page-utility true");
    };

    viewer.ScriptLater("document.querySelector('a.to-home').click()");
    viewer.See(question);
    viewer.Click("Cancel");
    staysOnUtility();

    viewer.Click("Reload");
    viewer.See(question);
    viewer.Click("Yes");
    viewer.See("title: Save favorite...");
    // Yes followed by a cancelled save dialog saves nothing, so the page must stay just as if the
    // question had been cancelled.
    viewer.Click("Cancel");
    viewer.See("Item was not saved");
    viewer.Click("OK");
    staysOnUtility();

    viewer.CloseWindow();
    viewer.See(question);
    viewer.Click("Cancel");
    staysOnUtility();

    viewer.Click("Back");
    viewer.See(question);
    viewer.Click("No");
    viewer.AwaitScript("document.body.className != 'page-utility'", "true");
    EXPECT_TRUE(viewer.Close());
}

TEST(Viewer, AsksForPagesInTheUsersLanguage)
{
    Installation installation;
    const QString library = installation.Path() + "/web/Vellum.Client.WebServer.Resources.%1.dll";
    // The German library is a copy of the English one, so only the address of the icon tells which
    // language was asked for: "de_AT" must lead to "/DE/".
    ASSERT_TRUE(QFile::copy(library.arg("EN"), library.arg("DE")));
    Viewer viewer(installation, "de_AT");
    viewer.AwaitScript("document.querySelector('link[rel=icon]').href", "/DE/");
}

TEST(Viewer, OpensWithinTheScreenItIsOn)
{
    Installation installation;
    for (const QSize screen : {QSize(1366, 768), QSize(1280, 900), QSize(1920, 1080)}) {
        Viewer viewer(installation, "en_US", screen);
        viewer.AwaitScript("document.readyState", "complete");
        const auto [window, free] = viewer.Place();
        EXPECT_TRUE(free.contains(window))
            << window.width() << "x" << window.height() << " on " << screen.width() << "x" << screen.height();
        // The window must not pass by being tiny: on the three screens it has to be at least 576,
        // 675 and 810 high.
        EXPECT_GE(window.height(), screen.height() * 3 / 4);
    }
}

// Each line that the libraries tell on standard error, as the event log does.
QStringList CausesIn(const QString& errors)
{
    // The optional group lets lines of both libraries through, "Vellum.Client.Web: " and
    // "Vellum.Client.WebServer: ".
    return errors.split('\n').filter(QRegularExpression("^Vellum\\.Client\\.Web(Server)?: "));
}

TEST(SelfTestProgram, SucceedsOnlyWhileTheInstallationsArchiveRunsAndTellsWhyNot)
{
    Installation installation;
    // Runs the self-test for one library and checks its exit code, the end of its output and its
    // errors. Without a `cause` there must be no error line at all; with one, exactly one line,
    // which contains it, however many tests failed.
    const auto check = [&](const char* library, int exitCode, const char* lastLine, const QString& cause = {}) {
        const auto outcome = RunToEnd("vellum-selftest", {library, "--data", installation.Path()});
        EXPECT_EQ(outcome.exitCode, exitCode) << outcome.errors;
        EXPECT_TRUE(outcome.output.trimmed().endsWith(lastLine)) << outcome.output;
        const auto causes = CausesIn(outcome.errors);
        EXPECT_TRUE(cause.isEmpty() ? causes.isEmpty() : causes.size() == 1 && causes.front().contains(cause))
            << library << ": " << outcome.errors;
        EXPECT_EQ(outcome.errors.split('\n', Qt::SkipEmptyParts), causes) << "nothing but why tests failed";
    };
    check("client", 0, "15 of 15 succeeded");
    check("server", 0, "2 of 2 succeeded");

    const auto app = installation.Path() + "/web";
    // Setting a wrong password succeeds, because it shows only when the archive is used. Three of
    // the client's 15 tests then fail, leaving 12, and one of the server's two.
    EXPECT_EQ(RunToEnd("vellum-server", {"passwd", "--app", app}, "wrong\n").exitCode, 0);
    check("client", 1, "12 of 15 succeeded",
          "TestLMRMaximiseSlot: Vellum archive (The user name or the password is wrong.)");
    check("server", 1, "1 of 2 succeeded", "ReadAttributeTag: err='The user name or the password is wrong.");
    // The right password is put back first, so the failures below come from the stopped archive
    // alone.
    EXPECT_EQ(RunToEnd("vellum-server", {"passwd", "--app", app}, QByteArray(Installation::Password) + '\n').exitCode,
              0);

    installation.StopArchive();
    check("client", 1, "12 of 15 succeeded", " cannot be reached.");
    check("server", 1, "0 of 2 succeeded", " cannot be reached.");
}

TEST(ClientPrograms, AnswerAMistakeWithOneLine)
{
    // In turn: no argument, an unknown option, an address that is not on the web, an unknown
    // library and a folder that does not exist.
    const std::pair<QString, QStringList> mistakes[] = {
        {"vellum-viewer", {}},
        {"vellum-viewer", {"--bogus"}},
        {"vellum-viewer", {"file:///etc/passwd"}},
        {"vellum-selftest", {"both"}},
        {"vellum-selftest", {"client", "--data", "/nowhere"}},
    };
    for (const auto& [program, arguments] : mistakes) {
        const auto outcome = RunToEnd(program, arguments);
        EXPECT_EQ(outcome.exitCode, 1);
        // Exactly one line break means a single finished line, with no usage text or second
        // message after it.
        EXPECT_TRUE(outcome.errors.startsWith(program + ": ") && outcome.errors.count('\n') == 1) << outcome.errors;
    }
}

} // namespace
