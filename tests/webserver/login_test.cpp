/*
 * Drives the page server's logins over HTTP, by form, cookie and group login link, and checks the
 * pages, cookies and log lines that result. Each test acts through page clients that keep their
 * own cookies, so a new client is a new session from the same address. Settings are changed in the
 * site's folder while the server runs, and the archive can be stopped, or replaced by a listener
 * that stands in front of it. Failed logins are counted by address, so the order of attempts
 * within a test matters, and time passes for those counts by advancing the manual clock.
 */
#include "archive/protocol/calls.h"
#include "archive/protocol/wire.h"
#include "platform/http/client.h"
#include "platform/http/listener.h"
#include "tests/support/common/testing.h"
#include "tests/support/site/test_site.h"
#include "webserver/login/cipher.h"

#include <QElapsedTimer>

#include <condition_variable>
#include <future>
#include <thread>

using namespace vellum;
using namespace vellum::test;
using webserver::EncryptString;

namespace {

constexpr auto Refused = "You could not be logged in. Please enter your user name and password.";
constexpr auto NotChanged = "Your password was not changed. Check your current password and try again.";
// Shown whichever way the visitor tries to log in: the form, the cookie and the group login are
// each compared with this same text.
constexpr auto TryLater = "Too many logins have failed from your address. Please try again later.";

using namespace std::chrono_literals;

// Joins the test site to a clock that the tests move by hand, and adds the requests and log
// reading that several tests share.
class Login : public testing::Test, protected TestSite
{
protected:
    // Without the time at the end of each line.
    QStringList LogLines() const
    {
        // The log ends its lines with CR LF, and the empty part after the last one is skipped. The
        // section call then keeps all but the last field, so "2, Login, x, 14:30:00" becomes "2,
        // Login, x". A comma inside an earlier field does no harm.
        auto lines = folder.Read("VellumWebServer.log").split("\r\n", Qt::SkipEmptyParts);
        for (auto& line : lines)
            line = line.section(", ", 0, -2);
        return lines;
    }

    // The password is encrypted with the date, as a number, added to the group key, so a link
    // holds for one day. The default is the day on which m_clock starts; passing 20240502 makes
    // yesterday's link, which the server must refuse.
    static QString GroupLogin(const QString& item, qint32 date = 20240503, const QString& userName = "operator")
    {
        // One call of arg with three values fills the places in a single pass, so a percent sign
        // in a name or password is not taken for another place.
        return QString("/?WCI=%1&GroupLogin=TRUE&username=%2&password=%3")
            .arg(item, userName, EncryptString(TestArchive::Password, date + GroupKey));
    }

    // The three fields are posted as given. A caller that means real passwords must run them
    // through the same visitor's Encipher first; raw text serves to test fields that cannot be
    // read.
    static Page ChangePassword(PageClient& visitor, const QString& old, const QString& next, const QString& again)
    {
        return visitor.Post("/?WCI=UserAdmin&WCE=Submit",
                            {{"OldPassword", old}, {"Password", next}, {"Password2", again}});
    }

    // The header stays with the returned client, so the later requests of a test that keeps it
    // claim the same address. Whether the claim counts depends on the TrustedProxies setting.
    PageClient From(const QByteArray& forwardedFor) const
    {
        auto visitor = Visitor();
        visitor.headers["X-Forwarded-For"] = forwardedFor;
        return visitor;
    }

    // Its day must agree with the default date of GroupLogin, or the good links in these tests
    // would be refused.
    ManualClock m_clock{At("2024-05-03 14:30:00")};
};

} // namespace

TEST_F(Login, TheFormLogsInAndTracesEachStep)
{
    auto visitor = Visitor();
    const auto answer = visitor.LogIn("engineer", TestArchive::Password, true);
    EXPECT_EQ(answer.status, 302);
    EXPECT_EQ(answer.Header("Location"), "/?WCI=Home");
    const auto account = visitor.Get("/?WCI=UserAdmin");
    EXPECT_EQ(account.Between("User</dt><dd>", "<"), "engineer");
    EXPECT_EQ(account.Between("Group</dt><dd>", "<"), "Engineers");

    // The user id is not known beforehand, so its line is built from the last word of the fourth
    // line logged. value gives an empty string when that line is missing, and the comparison then
    // fails without reading past the end of the list.
    const QStringList expected = {
        "2, Login Details, Result from Setting Connection, User=engineer",
        "2, Login Details, User=engineer;Server=" + archive.ServerName() + ";Project=LMWTesting;Connected=1, 2",
        "2, Login Details, After connecting to Vellum Web Portal, Connected to Vellum Web Portal successfully",
        "2, Login Details, After getting the userid, userid = " + LogLines().value(3).section(' ', -1),
        "2, Login Details, Before LogInData.LogInWithCookie, UserGroup='Engineers",
        "2, Login Details, After checking LogInData.LogInWithCookie, Cookie enabled",
        "2, Login, engineer logged in, Remote Address:127.0.0.1",
    };
    EXPECT_EQ(LogLines().join('\n'), expected.join('\n'));
}

TEST_F(Login, RenewsTheSessionCookie)
{
    auto visitor = Visitor();
    EXPECT_TRUE(visitor.Get("/").SetCookie("VellumSession").endsWith("; HttpOnly; SameSite=Lax"));
    auto eavesdropper = Visitor();
    // The copy must be taken before the login. It holds the token of the anonymous session, and
    // the login has to move the visitor to a new token, or whoever knew the old one would be
    // logged in as well.
    eavesdropper.cookies = visitor.cookies;

    EXPECT_EQ(visitor.LogIn().SetCookie("login"), "");
    EXPECT_TRUE(visitor.IsLoggedIn());
    EXPECT_FALSE(eavesdropper.IsLoggedIn());
}

TEST_F(Login, AWrongPasswordIsToldOnceAndCannotForgeTheLog)
{
    auto visitor = Visitor();
    // The name carries a line break, the commas that separate log fields, and a character that
    // reverses the direction of text. Written raw, it would start a second line that looks like a
    // real entry.
    EXPECT_EQ(visitor.LogIn("engineer\r\n2, Login, forged\u202E", "wrong").Header("Location"), "/?WCI=Login");
    EXPECT_EQ(visitor.Get("/?WCI=Login").Message(), "The archive did not accept that user name and password.")
        << "the archive was there";
    // Fetching the page has used the message up, so a second fetch shows none.
    EXPECT_EQ(visitor.Get("/?WCI=Login").Message(), "");
    EXPECT_FALSE(visitor.IsLoggedIn());
    // An assertion that ends the test, because at(2) below needs at least three lines.
    ASSERT_EQ(LogLines().size(), 4);
    EXPECT_TRUE(LogLines().at(2).endsWith("unsuccessfully"));
    EXPECT_EQ(LogLines().last(),
              "2, Login, engineer\\u{D}\\u{A}2\\u{2C} Login\\u{2C} forged\\u{202E} could not log in, "
              "Remote Address:127.0.0.1;The user name or the password is wrong.");
}

TEST_F(Login, AnEmptyUserNameLogsOut)
{
    // Starts from a session that is logged in, so that the second expectation shows the empty name
    // ending it and not merely failing to begin one.
    auto visitor = LoggedIn();
    EXPECT_EQ(visitor.LogIn("").Header("Location"), "/?WCI=Login");
    EXPECT_FALSE(visitor.IsLoggedIn());
}

TEST_F(Login, WithTheArchiveDownPagesAnswerAndLoginRecovers)
{
    archive.Stop();
    auto visitor = Visitor();
    EXPECT_EQ(visitor.Get("/").Title(), "Home");
    visitor.LogIn();
    // The leading space belongs to the text compared. The group login's error page shows the same
    // sentence without it.
    EXPECT_EQ(visitor.Get("/?WCI=Login").Message(), " Vellum could not connect you to the archive.");
    EXPECT_TRUE(
        LogLines().contains("2, Login, engineer could not log in, Remote Address:127.0.0.1;The archive at http://"
                            + archive.ServerName() + " cannot be reached."))
        << "the log does not say why";

    archive.Start();
    visitor.LogIn();
    EXPECT_EQ(visitor.Get("/?WCI=UserAdmin").Between("Group</dt><dd>", "<"), "Engineers");
}

TEST_F(Login, WhereTheProjectIsIsAskedOnceForAllSessions)
{
    // Take empties the event log, so each call counts the requests made since the one before.
    const auto askings = [this] { return events.Take().filter("|Requesting connection to '").size(); };
    // Drops whatever was logged earlier, so that the first count covers the three visits below.
    events.Take();
    LoggedIn();
    LoggedIn("operator");
    EXPECT_TRUE(Visitor().Get("/").text.contains("</footer>"));
    EXPECT_EQ(askings(), 1);

    // Only a login that cannot reach the archive makes the next one ask again.
    archive.Stop();
    // This login still uses the remembered place and fails there. The single request counted below
    // comes from the first login after the restart, and the second one shares its answer.
    Visitor().LogIn();
    archive.Start();
    LoggedIn();
    LoggedIn();
    EXPECT_EQ(askings(), 1);
}

TEST_F(Login, TheArchiveTimeOutIsASettingOfFiveSecondsByDefault)
{
    std::promise<void> release;
    // Accepts calls but answers none until release is set. The future is shared because several
    // calls may wait on it at once.
    const http::Listener silent({}, [released = release.get_future().share()](const http::Request&) {
        released.wait();
        return http::Response();
    });
    folder.Set("Server", "Server", silent.Address().ToText());
    // An empty setting stands for the default. With 3000 ms of slack, a setting of 1 must end
    // between 1000 and 4000 ms, so a server that ignored it and waited five seconds would fail the
    // first case.
    const std::pair<const char*, qint64> cases[] = {{"1", 1000}, {"", 5000}};
    for (const auto& [setting, waitMs] : cases) {
        folder.Set("Settings", "ArchiveTimeOut", setting);
        auto visitor = Visitor();
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(visitor.LogIn().Header("Location"), "/?WCI=Login");
        EXPECT_GE(timer.elapsed(), waitMs) << setting;
        EXPECT_LT(timer.elapsed(), waitMs + 3000) << setting;
        EXPECT_EQ(LogLines().filter(" could not log in, ").value(0),
                  "2, Login, engineer could not log in, Remote Address:127.0.0.1;The archive at http://"
                      + silent.Address().ToText() + " did not answer in time.");
    }
    // Lets the handlers that still wait return before silent is destroyed. The loop uses only
    // expectations that do not end the test, so a failure there still gets here.
    release.set_value();
}

// An archive that is only busy checking the logins of others is there, and the user is told to try again in a moment,
// not that it cannot be reached. A user who does so again and again is logged once a minute.
TEST_F(Login, ALoginTheArchiveIsTooBusyToCheckIsToldSoAndLoggedOnceAMinute)
{
    const auto archiveUrl = "http://" + archive.ServerName();
    // Stands between the page server and the real archive: calls that check a login are refused as
    // crowded, and the others are passed on, so that the rest of the login works as usual.
    const http::Listener crowded({}, [&](const http::Request& request) {
        if (request.target.endsWith(QByteArray("/") + protocol::LogIn::Path)) {
            const auto refusal = protocol::Encode(protocol::Refusal{
                qint32(ArchiveError::ChecksCrowded), "The archive is checking passwords from other addresses."});
            return http::Response{http::Status::ServiceUnavailable, {{"Content-Type", protocol::ContentType}}, refusal};
        }
        // The request is built anew with only its Content-Type, since the other headers describe
        // the connection to this listener.
        http::Request forwarded{request.method, request.target, {}, request.body};
        for (const auto& header : request.headers) {
            if (header.name.compare("Content-Type", Qt::CaseInsensitive) == 0)
                forwarded.headers.append(header);
        }
        return http::Client(archiveUrl, 30s).Send(forwarded);
    });
    folder.Set("Server", "Server", crowded.Address().ToText());

    const auto tryOnce = [&](const char* user) {
        auto visitor = Visitor();
        EXPECT_EQ(visitor.LogIn(user, TestArchive::Password).Header("Location"), "/?WCI=Login");
        EXPECT_EQ(visitor.Get("/?WCI=Login").Message(),
                  "The archive is busy checking other logins. Please try again in a moment.");
    };
    const auto lines = [&] { return LogLines().filter(" could not log in, ").size(); };
    // Five wrong passwords would turn the address away, but tryOnce expects the busy message each
    // time, here and in the two later calls. A refusal for crowding therefore does not count as a
    // failed login.
    for (int attempt = 0; attempt < 5; ++attempt)
        tryOnce("engineer");
    EXPECT_EQ(LogLines().filter(" could not log in, ").value(0),
              "2, Login, engineer could not log in, Remote Address:127.0.0.1;The archive is checking passwords from "
              "other addresses.");
    EXPECT_EQ(lines(), 1);
    tryOnce("operator");
    EXPECT_EQ(lines(), 2) << "another user at the same address";
    // Just over the minute during which a repeated refusal of the same user is left out of the
    // log.
    m_clock.Advance(61s);
    tryOnce("engineer");
    EXPECT_EQ(lines(), 3) << "a minute later";

    // A remembered login is kept for when the archive has time.
    auto remembered = Visitor();
    // Has the same form as the cookie the server writes itself, so the password in it is right and
    // only the crowding stands in the way.
    remembered.cookies["login"] =
        ("username=engineer&password=" + EncryptString(TestArchive::Password, CookieKey)).toUtf8();
    const auto page = remembered.Get("/?WCI=Login");
    EXPECT_EQ(page.Message(), "The archive is busy checking other logins. Please try again in a moment.");
    // An empty value means that the answer does not touch the cookie, so the browser can present
    // it again later.
    EXPECT_EQ(page.SetCookie("login"), "") << "the cookie was cleared";
}

// While an archive that has stopped answering keeps a few logins waiting, the many that wait for their turn behind
// them from the same address hold none of the page server's threads, and each goes through once the archive answers.
TEST_F(Login, LoginsThatWaitTheirTurnLeaveThePagesServed)
{
    constexpr int Crowd = 120;
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> held = 0;
    const auto archiveUrl = "http://" + archive.ServerName();
    const http::Listener stuck({}, [&](const http::Request& request) {
        // Counts the calls that have arrived and is never lowered, so it must be compared with the
        // limit before the archive is opened.
        ++held;
        std::unique_lock lock(mutex);
        opened.wait(lock, [&] { return open; });
        lock.unlock();
        http::Request forwarded{request.method, request.target, {}, request.body};
        for (const auto& header : request.headers) {
            // Unlike the crowded listener above, this one also passes on the headers that begin
            // with X-, as the logins sent through it have to succeed in the end.
            if (header.name.startsWith("X-") || header.name.compare("Content-Type", Qt::CaseInsensitive) == 0)
                forwarded.headers.append(header);
        }
        return http::Client(archiveUrl, 30s).Send(forwarded);
    });
    folder.Set("Server", "Server", stuck.Address().ToText());
    // Long enough that the held logins do not time out while the page is being watched.
    folder.Set("Settings", "ArchiveTimeOut", "60");
    const auto openTheArchive = [&] {
        // Setting the flag under the lock keeps a handler from missing the notification between
        // testing the flag and starting to wait.
        const std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    };

    std::atomic<int> loggedIn = 0;
    std::atomic<int> posting = 0;
    std::vector<std::jthread> crowd;
    for (int visitor = 0; visitor < Crowd; ++visitor)
        crowd.emplace_back([&] {
            PageClient client(Url(), 90s);
            const auto password = client.Encipher(TestArchive::Password);
            // Raised after the password is enciphered and just before the post, so a count of 120
            // means that every client has got as far as sending its login.
            ++posting;
            const auto answer =
                client.Post("/?WCI=Login&WCE=Submit", {{"UN", "engineer"}, {"Encoded", password}, {"Cookies", ""}});
            loggedIn += answer.Header("Location") == "/?WCI=Home" ? 1 : 0;
        });
    ASSERT_TRUE(WaitUntil([&] { return held > 0 && posting == Crowd; }));
    // One visitor, so that the watching costs the address no more than one of its anonymous sessions. The crowd goes
    // on waiting until the archive is opened, so the page is watched for a number of fetches rather than a time.
    PageClient watcher(Url(), 2s);
    qint64 slowest = 0;
    for (int fetch = 0; fetch < 100; ++fetch) {
        QElapsedTimer page;
        page.start();
        // An error is caught here and ends only the loop. The test must go on to open the archive,
        // because the crowd's threads wait for that.
        const auto error = Attempt([&] { EXPECT_EQ(watcher.Get("/?WCI=Login").Title(), "Log in"); });
        slowest = std::max(slowest, page.elapsed());
        if (error) {
            ADD_FAILURE() << "the Login page did not come: " << error->Description().toStdString();
            break;
        }
    }
    EXPECT_LT(slowest, 1000) << "the logins that waited held up the Login page";
    EXPECT_LE(held, 5) << "more logins from one address were checked at once than it may have";
    openTheArchive();
    // Destroying the threads joins them, so loggedIn has its final value when it is compared.
    crowd.clear();
    EXPECT_EQ(loggedIn, Crowd);
}

TEST_F(Login, TheCookieLogsInANewSession)
{
    auto first = Visitor();
    EXPECT_EQ(first.LogIn("engineer", TestArchive::Password, true).SetCookie("login"),
              "login=username=engineer&password=" + EncryptString(TestArchive::Password, CookieKey)
                  + "; Path=/; HttpOnly; SameSite=Lax; Expires=Fri, 01 Jan 2038 00:00:00 GMT");

    auto later = Visitor();
    later.cookies["login"] = first.cookies["login"];
    const auto account = later.Get("/?WCI=UserAdmin");
    EXPECT_EQ(account.Between("User</dt><dd>", "<"), "engineer");
    // A login by cookie does not show the group, whereas the same user shows Engineers after using
    // the form.
    EXPECT_EQ(account.Between("Group</dt><dd>", "<"), "Not known");
}

TEST_F(Login, WithoutAUsableKeyNoCookieIsWrittenOrRead)
{
    // Each setting is tried in both directions: a login that asks to be remembered gets no cookie,
    // and a cookie that is presented logs nobody in.
    for (const auto* key : {"", "0", "-777", "secret"}) {
        folder.Set("Settings", "LoginCookieKey", key);
        EXPECT_EQ(Visitor().LogIn("engineer", TestArchive::Password, true).SetCookie("login"), "") << key;
        auto visitor = Visitor();
        visitor.cookies["login"] = "username=engineer&password=" + EncryptString(TestArchive::Password, 0).toUtf8();
        EXPECT_FALSE(visitor.IsLoggedIn()) << key;
    }
}

TEST_F(Login, AMadeUpCookieOpensNothing)
{
    // Some targets carry a WCE part, which is spliced into the address unchanged. Wherever the
    // visitor was heading, the answer must be Home with the refusal.
    for (const auto* target : {"Links", "Utility", "UserAdmin&WCE=Submit", "Custom&WCE=http://127.0.0.1/"}) {
        auto visitor = Visitor();
        visitor.cookies["login"] = "username=engineer&password=4142";
        const auto page = visitor.Get(QString("/?WCI=") + target);
        EXPECT_EQ(page.Title(), "Home") << target;
        EXPECT_EQ(page.Message(), Refused);
        // The answer has to delete the refused cookie, or each later request would present it
        // again and count as another failure.
        EXPECT_FALSE(visitor.cookies.contains("login"));
    }
}

TEST_F(Login, AGroupLoginGoesStraightToItsPageWithItsOwnToolbar)
{
    folder.Write(R"(EN\Components\Plain.htt)", "plain toolbar");
    folder.Set("Templates", "GroupLoginToolbar", R"(Components\Plain.htt)");
    auto visitor = Visitor();
    const auto page = visitor.Get(GroupLogin("Utility"));
    EXPECT_EQ(page.Between("data-user=\"", "\""), "operator");
    EXPECT_TRUE(page.text.contains("plain toolbar"));
    // The special toolbar belongs to the one request that carried the group login. The next page
    // of the same session has the usual one.
    EXPECT_FALSE(visitor.Get("/?WCI=Utility").text.contains("plain toolbar"));

    // Without a user name the link falls back on the login the session already has, and the filter
    // below shows that no second login is logged.
    const auto nameless = visitor.Get("/?WCI=Utility&GroupLogin=true");
    EXPECT_EQ(nameless.Between("data-user=\"", "\""), "operator");
    EXPECT_EQ(nameless.Between("data-password=\"", "\""), TestArchive::Password);
    EXPECT_EQ(LogLines().filter(", Login, "), QStringList{"2, Login, operator logged in, Remote Address:127.0.0.1"})
        << "as for the login form";
}

TEST_F(Login, AFailedGroupLoginSaysWhyInTheWordsOfTheLoginForm)
{
    // The reason must stand in the error page itself and not also as a message, and nothing about
    // a missing page may be mixed in.
    const auto failure = [&](PageClient& visitor, const QString& address, const char* reason) {
        const auto page = visitor.Get(address);
        EXPECT_EQ(page.status, 403);
        EXPECT_EQ(page.Title(), "Error");
        EXPECT_EQ(page.Between("code code-", "\""), "403");
        EXPECT_EQ(page.Between("<h1>", "<"), "The group login failed");
        EXPECT_EQ(page.Between("<p>", "<"), reason);
        EXPECT_EQ(page.Message(), "") << "said once";
        EXPECT_FALSE(page.text.contains("cannot be found"));
    };
    auto visitor = LoggedIn();
    // Asks for an unknown page first, so that failure can check that its "cannot be found" does
    // not turn up in the answer to the group login.
    visitor.Get("/?WCI=Custom&WCE=nowhere");
    failure(visitor, GroupLogin("Utility", 20240502), "The archive did not accept that user name and password.");
    // The visitor was logged in before, but the failed group login has ended that, so the page no
    // longer opens.
    EXPECT_EQ(visitor.Get("/?WCI=Utility").Title(), "Home");
    EXPECT_EQ(visitor.Get(GroupLogin("Links", 20240502)).Title(), "Home");

    // The largest 32-bit number. Adding the date, 2147483647 + 20240503 = 2167724150, passes the
    // range of qint32, and the server must answer with a plain refusal.
    folder.Set("Settings", "GroupLoginKey", "2147483647");
    EXPECT_EQ(Visitor().Get(GroupLogin("Utility")).status, 403);
    folder.Set("Settings", "GroupLoginKey", QString::number(GroupKey));

    archive.Stop();
    auto stranger = Visitor();
    failure(stranger, GroupLogin("Utility"), "Vellum could not connect you to the archive.");
    archive.Start();
    for (int guess = 0; guess < 5; ++guess)
        Visitor().LogIn("operator", "wrong");
    // The link is right this time, but the wrong guesses came from the same address, and that is
    // checked first.
    failure(stranger, GroupLogin("Utility"), TryLater);
}

TEST_F(Login, LogoutEndsTheSessionAndDropsTheCookie)
{
    auto visitor = Visitor();
    visitor.LogIn("engineer", TestArchive::Password, true);
    const auto token = visitor.cookies["VellumSession"];

    EXPECT_EQ(visitor.Get("/?WCI=Login&WCE=Logout").Message(),
              "engineer has logged out of LMWTesting on " + archive.ServerName());
    EXPECT_TRUE(visitor.cookies.isEmpty());
    // Presents the old token again. The server must neither know it as logged in nor go on using
    // it, so it hands out another.
    visitor.cookies["VellumSession"] = token;
    EXPECT_FALSE(visitor.IsLoggedIn());
    EXPECT_NE(visitor.cookies["VellumSession"], token);

    EXPECT_EQ(visitor.Get("/?WCI=Login&WCE=Logout").Title(), "Log in");
}

TEST_F(Login, ThePasswordCanBeChanged)
{
    auto visitor = LoggedIn();
    // Letters outside ASCII test the encoding on the way to the archive, and the markup characters
    // test the escaping when the page shows the password.
    const auto next = visitor.Encipher("Süß & <new>");
    EXPECT_EQ(ChangePassword(visitor, visitor.Encipher(TestArchive::Password), next, next).Message(),
              "Your password has been changed.");
    EXPECT_EQ(visitor.Get("/?WCI=Utility").Between("data-password=\"", "\""), "Süß &amp; &lt;new&gt;");
    EXPECT_EQ(Visitor().LogIn().Header("Location"), "/?WCI=Login");
    EXPECT_EQ(Visitor().LogIn("engineer", "Süß & <new>").Header("Location"), "/?WCI=Home");
}

TEST_F(Login, ADoubtfulPasswordChangeIsRefused)
{
    auto visitor = LoggedIn();
    const auto old = visitor.Encipher(TestArchive::Password);
    const auto next = visitor.Encipher("new password");
    // "G1" and "zz" differ, yet the message expected is not the one about the confirmation: fields
    // that cannot be read are refused before they are compared. The first case differs only in a
    // capital, so the comparison minds case.
    const std::array<QString, 4> cases[] = {
        {old, next, visitor.Encipher("New password"), "The new password and its confirmation are not the same."},
        {visitor.Encipher("wrong"), next, next, NotChanged},
        {old, "ABC", "ABC", NotChanged},
        {old, "G1", "zz", NotChanged},
        {old, "", "", NotChanged},
        {"G1", next, next, NotChanged},
    };
    for (const auto& [oldField, nextField, againField, message] : cases) {
        EXPECT_EQ(ChangePassword(visitor, oldField, nextField, againField).Header("Location"), "/?WCI=UserAdmin");
        EXPECT_EQ(visitor.Get("/?WCI=UserAdmin").Message(), message) << nextField;
    }
    // The first password still works, so none of the refused changes took effect.
    EXPECT_EQ(Visitor().LogIn().Header("Location"), "/?WCI=Home");
}

TEST_F(Login, FiveFailuresTurnTheAddressAwayWithoutAskingTheArchive)
{
    for (int guess = 0; guess < 5; ++guess)
        EXPECT_EQ(Visitor().LogIn("operator", "wrong").Header("Location"), "/?WCI=Login");
    const auto before = LogLines().size();
    auto visitor = Visitor();
    EXPECT_EQ(visitor.LogIn().Header("Location"), "/?WCI=Login");
    EXPECT_EQ(visitor.Get("/?WCI=Login").Message(), TryLater);
    // The second refusal must add no line of its own; the list below expects one for both.
    EXPECT_EQ(visitor.LogIn().Header("Location"), "/?WCI=Login");
    EXPECT_EQ(LogLines().mid(before),
              QStringList{"2, Login, Too many failed logins, Remote Address:127.0.0.1;User=engineer;Refused for 2 s"})
        << "one line for the row, and no call to the archive";

    m_clock.Advance(4s);
    EXPECT_EQ(visitor.LogIn().Header("Location"), "/?WCI=Home");
    // Four more failures stay below five only because the success before them set the count back;
    // otherwise the address would stand at nine.
    for (int guess = 0; guess < 4; ++guess)
        Visitor().LogIn("operator", "wrong");
    EXPECT_TRUE(LoggedIn().IsLoggedIn()) << "the success cleared the address";
}

TEST_F(Login, CookieAndGroupLoginsCountToo)
{
    // Three cookies, one group login and one form make the five failures that turn the address
    // away, so each kind must count for the rest to hold.
    for (int guess = 0; guess < 3; ++guess) {
        auto visitor = Visitor();
        visitor.cookies["login"] = "username=engineer&password=4142";
        visitor.Get("/");
    }
    EXPECT_EQ(Visitor().Get(GroupLogin("Utility", 20240502)).status, 403);
    Visitor().LogIn("engineer", "wrong");

    auto visitor = Visitor();
    visitor.cookies["login"] = "username=engineer&password=" + EncryptString(TestArchive::Password, CookieKey).toUtf8();
    const auto page = visitor.Get("/?WCI=UserAdmin");
    EXPECT_EQ(page.Title(), "Home");
    EXPECT_EQ(page.Message(), TryLater);
    EXPECT_TRUE(visitor.cookies.contains("login")) << "a cookie that may well be right is kept";
    EXPECT_EQ(Visitor().Get(GroupLogin("Utility")).status, 403);

    m_clock.Advance(5s);
    EXPECT_TRUE(visitor.IsLoggedIn());
}

TEST_F(Login, OnlyATrustedProxyNamesTheVisitor)
{
    // Only the archive trusts the page server so far. The page server's own setting is not made
    // yet, so it ignores the header and counts all these visitors as 127.0.0.1.
    archive.Execute("INSERT INTO settings VALUES ('trusted_proxies', '127.0.0.1')");
    for (int guess = 0; guess < 5; ++guess)
        From("192.0.2.1").LogIn("operator", "wrong");
    EXPECT_EQ(From("192.0.2.2").LogIn().Header("Location"), "/?WCI=Login") << "anybody can write the header";

    m_clock.Advance(15min);
    folder.Set("Settings", "TrustedProxies", "192.0.2.200, 127.0.0.1");
    for (int guess = 0; guess < 5; ++guess)
        From("10.0.0.1, 192.0.2.1").LogIn("operator", "wrong");
    EXPECT_EQ(From("192.0.2.1").LogIn().Header("Location"), "/?WCI=Login");
    EXPECT_EQ(From("192.0.2.1").LogIn("operator").Header("Location"), "/?WCI=Login");
    EXPECT_EQ(From("192.0.2.2").LogIn().Header("Location"), "/?WCI=Home");
    EXPECT_EQ(From("192.0.2.3").LogIn("operator").Header("Location"), "/?WCI=Home")
        << "the archive too counts by the visitor, since it trusts the page server";
    EXPECT_EQ(LogLines().last(), "2, Login, operator logged in, Remote Address:192.0.2.3");
}

TEST_F(Login, AFormWhoseSessionEndedIsExpiredAndNoGuess)
{
    constexpr auto Expired = "This login form has expired. Please log in again.";
    for (int form = 0; form < 8; ++form) {
        auto visitor = Visitor();
        const auto encoded = visitor.Encipher(TestArchive::Password);
        // Outlasts the session, and with it the key that the password was enciphered for.
        m_clock.Advance(21min);
        EXPECT_EQ(visitor.Post("/?WCI=Login&WCE=Submit", {{"UN", "engineer"}, {"Encoded", encoded}}).Header("Location"),
                  "/?WCI=Login");
        EXPECT_EQ(visitor.Get("/?WCI=Login").Message(), Expired);
    }
    // Must come before the login below, which writes the log.
    EXPECT_FALSE(QFile::exists(folder.PathOf("VellumWebServer.log"))) << "nothing was checked, so nothing failed";
    EXPECT_TRUE(LoggedIn().IsLoggedIn()) << "the address was counted against";
}

TEST_F(Login, AnIPv6VisitorIsCountedByItsSlash64)
{
    folder.Set("Settings", "TrustedProxies", "127.0.0.1");
    // Uses the addresses ending in ::1 to ::5, one failure each. They share the first four groups,
    // 2001:db8:1:2, and so add up to five. The address with 3 as its fourth group has a count of
    // its own.
    for (int guess = 1; guess <= 5; ++guess)
        From(QString("2001:db8:1:2::%1").arg(guess).toLatin1()).LogIn("operator", "wrong");
    auto sameComputer = From("2001:db8:1:2:ffff::9");
    EXPECT_EQ(sameComputer.LogIn().Header("Location"), "/?WCI=Login");
    EXPECT_EQ(sameComputer.Get("/?WCI=Login").Message(), TryLater);
    EXPECT_EQ(From("2001:db8:1:3::1").LogIn().Header("Location"), "/?WCI=Home");
}

TEST_F(Login, ALongerNameThanAnyAccountsIsRefusedBeforeTheArchiveAndIsCutInTheLog)
{
    // 256 characters is the longest name still passed to the archive, and its wrong password
    // leaves the usual four lines. One more character is refused after the first trace line.
    const QString longest(256, u'n');
    Visitor().LogIn(longest, "wrong");
    ASSERT_EQ(LogLines().size(), 4) << "asked the archive";
    EXPECT_EQ(LogLines().at(0),
              "2, Login Details, Result from Setting Connection, User=" + QString(100, u'n') + "…[256 characters]");

    auto visitor = Visitor();
    visitor.LogIn(longest + 'n', "wrong");
    EXPECT_EQ(visitor.Get("/?WCI=Login").Message(), Refused);
    const QStringList expected = {
        "2, Login Details, Result from Setting Connection, User=" + QString(100, u'n') + "…[257 characters]",
        "2, Login, " + QString(100, u'n')
            + "…[257 characters] could not log in, Remote Address:127.0.0.1;The user name is too long",
    };
    // Skips the four lines of the first login. That only two follow shows that no connection was
    // tried.
    EXPECT_EQ(LogLines().mid(4), expected);
}
