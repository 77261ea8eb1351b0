/*
 * Sends requests to a test site and checks status, headers, title and text of the answers. Each
 * test takes a new visitor or a logged-in one, often changes settings or files in the site's
 * folder first, and then asks for addresses. A visitor carries its headers and cookies from one
 * request to the next, so the order of requests within a test matters. The tests cover access
 * without a login, browser checks, unpacking of content, sessions and their language, redirects,
 * and the files that may be served.
 */
#include "tests/support/common/testing.h"
#include "tests/support/site/test_site.h"

#include <QDir>
#include <QRegularExpression>

#include <future>

using namespace vellum;
using namespace vellum::test;

namespace {

class RequestFlow : public testing::Test, protected TestSite
{
protected:
    // Takes away the whole EN folder, so that content has to come out of the library again.
    // ASSERT_TRUE leaves only this function when it fails; the calling test goes on.
    void RemoveUnpackedContent() const { ASSERT_TRUE(QDir(folder.PathOf("EN")).removeRecursively()); }
};

} // namespace

TEST_F(RequestFlow, OnlyHomeLoginAndHelpNeedNoLogin)
{
    auto stranger = Visitor();
    auto member = LoggedIn();
    // Each case holds the item asked for, the title a stranger gets and the title a member gets.
    // For Links a stranger gets Home, while a member gets Links. The odd spellings show that
    // letter case does not matter.
    const std::array<const char*, 3> cases[] = {
        {"", "Home", "Home"},           {"hOmE", "Home", "Home"},         {"LOGIN", "Log in", "Log in"},
        {"help", "Help", "Help"},       {"Links", "Home", "Links"},       {"Utility", "Home", "Utility"},
        {"Corvane", "Home", "Corvane"}, {"UserAdmin", "Home", "Account"}, {"Message", "Home", "Message"},
        {"ErrorPage", "Home", "Error"},
    };
    for (const auto& [item, forStranger, forMember] : cases) {
        EXPECT_EQ(stranger.Get(QString("/?WCI=") + item).Title(), forStranger) << item;
        const auto page = member.Get(QString("/?WCI=") + item);
        EXPECT_EQ(page.Title(), forMember) << item;
        EXPECT_EQ(page.Header("Cache-Control"), "no-store");
        // A tag that was not expanded would leave this mark in the page.
        EXPECT_FALSE(page.text.contains("WC@")) << item;
        // The check works both ways: the password must be on the Utility page and on no other page
        // of the list.
        EXPECT_EQ(page.text.contains(TestArchive::Password), page.Title() == "Utility");

        // Follows the addresses in the page, leaving out fragments, data: and javascript:, which
        // ask the server for nothing.
        for (const auto& match :
             QRegularExpression(R"((?:src|href)="((?!#|data:|javascript:)[^"]+))").globalMatch(page.text)) {
            // Pages may name files with backslashes, so EN\Components\LMW_styles.css is asked for
            // as /EN/Components/LMW_styles.css.
            const auto address = match.captured(1).replace('\\', '/');
            if (!address.startsWith("/?")) {
                // The stranger asks, because the files that a page needs must load without a login
                // too.
                EXPECT_EQ(stranger.Get(address.startsWith('/') ? address : '/' + address).status, 200) << address;
            }
        }
    }
    // The member asks, since a stranger can be given Home in place of an item, which would hide
    // the 404.
    for (const auto* target : {"/?WCI=Nothing", "/?WCI=Toolbar", "/?WCI=Home&WCE=Nothing"})
        EXPECT_EQ(member.Get(target).status, 404) << target;
}

// An IPv6 computer holds a whole /64, so it could otherwise make a new address for every session and crowd out others.
TEST_F(RequestFlow, AnIPv6ComputerHoldsNoMoreSessionsThanAnAddress)
{
    // The session's token when a new one is given.
    const auto visit = [&](const QByteArray& peer, const QByteArray& token = {}) {
        // Built by hand, because the peer address has to differ from call to call.
        http::Request request;
        request.target = "/?WCI=Login";
        request.peer = peer;
        request.headers = {{"User-Agent", SupportedBrowser}};
        if (!token.isEmpty())
            request.headers.append({"Cookie", QByteArray(pages::Site::SessionCookie) + '=' + token});
        const auto cookie = http::FindHeader(Handle(request).headers, "Set-Cookie");
        // From "name=abc; Path=/" this keeps "name=abc", and the next line "abc". With no cookie,
        // or no semicolon, the result is empty.
        const auto value = cookie.first(std::max<qsizetype>(cookie.indexOf(';'), 0));
        return value.mid(value.indexOf('=') + 1);
    };
    const auto first = visit("2001:db8:1:2::1");
    ASSERT_FALSE(first.isEmpty());
    // With the first visit this makes one session more than an address may hold. The number goes
    // into the fifth group, so the first 64 bits stay the same throughout.
    for (int session = 1; session <= int(pages::SessionLimits().perAddress); ++session)
        visit("2001:db8:1:2:" + QByteArray::number(session, 16) + "::1");
    // A new token for the first session means that the old one was no longer known, so the
    // addresses were counted together.
    EXPECT_FALSE(visit("2001:db8:1:2::1", first).isEmpty()) << "the /64 held more sessions than one address may";
}

TEST_F(RequestFlow, AnUnfitBrowserIsSentToTheViewer)
{
    // The first agent has no MSIE. Version 4.0 is below 4.01, and the 6.0 has no semicolon after
    // it, so it cannot be read and counts as too old. The last passes on version but names no
    // Windows.
    const std::array<const char*, 3> cases[] = {
        {"Mozilla/5.0 (Windows NT 10.0) Gecko", "450", "Wrong Browser Type"},
        {"Mozilla/4.0 (compatible; MSIE 4.0; Windows 95)", "451", "Incorrect version of Internet Explorer"},
        {"Mozilla/4.0 (compatible; MSIE 6.0)", "451", "Incorrect version of Internet Explorer"},
        {"Mozilla/4.0 (compatible; MSIE 5.0; Mac_PowerPC)", "452", "Incorrect Operating System"},
    };
    for (const auto& [agent, code, title] : cases) {
        auto visitor = Visitor();
        visitor.headers["User-Agent"] = agent;
        const auto page = visitor.Get("/");
        EXPECT_EQ(page.status, 403);
        EXPECT_EQ(page.Between("code code-", "\""), code);
        EXPECT_EQ(page.Between("<h1>", "<"), title);
        EXPECT_TRUE(page.text.contains("<code>vellum-viewer "));
    }
}

TEST_F(RequestFlow, MissingContentIsUnpackedWhileManyAskForIt)
{
    // Read before the folder is removed, as the measure for the answers below.
    const auto expected = Visitor().Get("/?WCI=Help").text;
    RemoveUnpackedContent();
    std::vector<std::future<Page>> pages(8);
    // The async policy gives each request its own thread. The default policy could put them off
    // until get() and run them one by one.
    for (auto& page : pages)
        page = std::async(std::launch::async, [this] { return Visitor().Get("/?WCI=Help"); });
    // A page built from a file that was only partly written would differ from the expected text.
    for (auto& page : pages)
        EXPECT_EQ(page.get().text, expected);
}

TEST_F(RequestFlow, TheErrorPageUnpacksItselfAlone)
{
    RemoveUnpackedContent();
    auto visitor = Visitor();
    visitor.headers["User-Agent"] = "other";
    EXPECT_EQ(visitor.Get("/").Between("<h1>", "<"), "Wrong Browser Type");
    EXPECT_EQ(visitor.Get("/EN/Back.gif").Header("Content-Type"), "image/gif");
    // The home template is still missing, so neither the error page nor its picture made the
    // server unpack everything.
    EXPECT_FALSE(folder.Has(R"(EN\Templates\LMW_Home.html)"));
}

TEST_F(RequestFlow, ATemplateThatNoLibraryHoldsIsError551)
{
    folder.Set("Templates", "Home", R"(Templates\Gone.html)");
    const auto page = Visitor().Get("/");
    EXPECT_EQ(page.status, 500);
    EXPECT_EQ(page.Between("code code-", "\""), "551");
    EXPECT_TRUE(page.text.contains("Tell your administrator"));
}

TEST_F(RequestFlow, EditsShowOnTheNextRequest)
{
    auto visitor = Visitor();
    // Asked once before the edits, so that anything kept from this request would show as stale
    // text later.
    visitor.Get("/");
    folder.Write(R"(EN\Components\LMW_Footer.htt)", "edited");
    EXPECT_TRUE(visitor.Get("/").text.contains("edited"));
    // The three leading bytes are a UTF-8 byte order mark, which must not reach the page. The
    // footer is the one edited above.
    folder.Write(R"(EN\Templates\LMW_Home.html)", "\xEF\xBB\xBF[<WC@FOOTER></WC@FOOTER>]");
    EXPECT_EQ(visitor.Get("/").text, "[edited]");
}

TEST_F(RequestFlow, EachSessionKeepsItsOwnLanguage)
{
    folder.AddLibrary("DE");
    auto german = Visitor();
    // There is no French library, so the next language in the list is taken.
    german.headers["Accept-Language"] = "fr-FR,de;q=0.8,en;q=0.5";
    EXPECT_EQ(german.Get("/").text, "<h1>Grüß Gott, Unbekannt</h1>\n");

    EXPECT_EQ(Visitor().Get("/").Title(), "Home");
    // The session got its language at the first request, and a later header does not change it.
    german.headers["Accept-Language"] = "en";
    EXPECT_EQ(german.Get("/").text, "<h1>Grüß Gott, Unbekannt</h1>\n");

    // Either would name the German library if it were let into a path.
    QDir(folder.app.Path()).mkdir("Vellum.Client.WebServer.Resources.X");
    // The folder made above gives the first header a real place to step out of with "..", and the
    // second would match as a wildcard. In the last two, "de" follows a space or an empty entry.
    // All four end in English.
    for (const auto* header : {"X/../Vellum.Client.WebServer.Resources.DE", "D*", "fr, de", ";de"}) {
        auto visitor = Visitor();
        visitor.headers["Accept-Language"] = header;
        EXPECT_EQ(visitor.Get("/").Title(), "Home") << header;
    }
}

TEST_F(RequestFlow, RedirectsOnlyToAllowedHosts)
{
    // Spaces, capitals and empty entries in the list do no harm, and an empty entry does not allow
    // an empty host.
    folder.Set("Settings", "RedirectHosts", "other.test , Wiki.Test,, ");
    auto visitor = LoggedIn();
    const auto follow = [&](const QString& url) { return visitor.Get("/?WCI=Custom&WCE=" + pages::UrlEncode(url)); };

    // The site's own host is allowed on another port without being listed. The address goes back
    // exactly as it was given, and an @ after the host is no obstacle.
    for (const auto* url :
         {"http://127.0.0.1:99/x", "HTTP://wiki.test", "http://other.test?to=a@b", "http://wiki.test#x"})
        EXPECT_EQ(follow(url).Header("Location"), url);
    // These fail for a host that only begins like a listed one, https on a plain site, a missing
    // scheme or host, a name before an @, a backslash, which browsers read as a slash, or a line
    // break, which would start a new header.
    for (const auto* url : {"http://evil.test/", "https://wiki.test/", "wiki.test", "http://wiki.test.evil.test",
                            "http://wiki.test:80@evil.test/", "http://me@wiki.test/", "http://wiki.test:\\@evil.test",
                            "http://wiki.test/\\", "http://wiki.test/\r\nSet-Cookie: a=b", "http:///evil.test", ""}) {
        const auto page = follow(url);
        EXPECT_EQ(page.status, 404) << url;
        EXPECT_EQ(page.Between("<h1>", "<"), "The page cannot be found") << url;
    }
}

TEST_F(RequestFlow, BehindATlsProxyTheSiteIsHttps)
{
    folder.Set("Settings", "RedirectHosts", "wiki.test");
    // The test's own client comes from this address, so its X-Forwarded-Proto is believed.
    folder.Set("Settings", "TrustedProxies", "127.0.0.1");
    folder.Write(R"(EN\Templates\LMW_Home.html)", "<WC@SERVERPATH></WC@SERVERPATH>");
    const auto follow = [](PageClient& visitor, const QString& url) {
        return visitor.Get("/?WCI=Custom&WCE=" + pages::UrlEncode(url));
    };

    auto proxied = LoggedIn();
    proxied.headers["X-Forwarded-Proto"] = "https";
    EXPECT_EQ(proxied.Get("/").text, "https://127.0.0.1/");
    for (const auto* url : {"https://127.0.0.1/?WCI=Links", "https://wiki.test/", "http://wiki.test/"})
        EXPECT_EQ(follow(proxied, url).Header("Location"), url);
    EXPECT_EQ(follow(proxied, "https://evil.test/").status, 404);

    // Now the client is not among the proxies, so the same header must change nothing.
    folder.Set("Settings", "TrustedProxies", "192.0.2.1");
    auto direct = LoggedIn();
    direct.headers["X-Forwarded-Proto"] = "https";
    EXPECT_EQ(direct.Get("/").text, "http://127.0.0.1/") << "only a trusted proxy says how the visitor came";
    EXPECT_EQ(follow(direct, "https://127.0.0.1/").status, 404);
}

TEST_F(RequestFlow, PrivateFilesAreNeverServed)
{
    auto visitor = LoggedIn();
    // The refused files end in .css, a kind that is served elsewhere, so it is their place that
    // decides.
    folder.Write(R"(..\outside.css)", "secret");
    folder.Write(R"(EN\.hidden\a.css)", "secret");
    // The links lie in a served folder but lead out of it, or to the settings.
    QFile::link(folder.PathOf(R"(..\outside.css)"), folder.PathOf(R"(EN\Images\out.css)"));
    QFile::link(folder.PathOf("VellumSvr.ini"), folder.PathOf(R"(EN\Images\settings.css)"));

    for (const auto* path :
         {"/VellumSvr.ini", "/VellumSvr.key", "/VellumWebServer.log", "/Vellum.Client.WebServer.Resources.EN.dll",
          "/EN/Templates/LMW_Home.html", "/EN/Components/LMW_Control.htt", "/Documents/Errors.XML", "/EN/Images/",
          "/EN/Help/../Templates/LMW_Home.html", "/../outside.css", "/EN/%2e%2e/%2e%2e/outside.css",
          "/EN%5c..%5c..%5coutside.css", "/EN/Images/out.css", "/EN/Images/settings.css", "/EN/.hidden/a.css"})
        EXPECT_EQ(visitor.Get(path).status, 404) << path;

    auto stranger = Visitor();
    const auto styles = stranger.Get("/en/components/lmw_styles.css");
    EXPECT_EQ(styles.Header("Content-Type"), "text/css; charset=utf-8");
    // Serving a file starts no session.
    EXPECT_TRUE(stranger.cookies.isEmpty());
    stranger.headers["If-None-Match"] = styles.Header("ETag").toUtf8();
    EXPECT_EQ(stranger.Get("/en/components/lmw_styles.css").status, 304);
}

TEST_F(RequestFlow, AnEndlessPathCostsLittle)
{
    auto visitor = Visitor();
    // Counts processor time, so that waiting does not add to it. Twenty paths of 12,000 folders
    // each have three seconds in all.
    const auto before = std::clock();
    for (int request = 0; request < 20; ++request)
        EXPECT_EQ(visitor.Get(QString("/a").repeated(12'000)).status, 404);
    EXPECT_LT(std::clock() - before, 3 * CLOCKS_PER_SEC);
}

TEST_F(RequestFlow, BadRequestsAreRefused)
{
    auto visitor = Visitor();
    EXPECT_EQ(visitor.Get("/?WCI=%zz").status, 400);
    // A zero byte would end the name early for system calls, which would then open the .ini
    // although the address ends in .css.
    EXPECT_EQ(visitor.Get("/VellumSvr.ini%00.css").status, 400);
    EXPECT_EQ(visitor.Send({.method = "DELETE"}).status, 405);
    EXPECT_EQ(visitor.Post("/", {{"UN", QString(100'000, 'x')}}).status, 413);
    EXPECT_EQ(visitor.Send({"POST", "/", {{"Content-Type", "application/json"}}, "{}"}).status, 415);
    // The same visitor is still served after the refusals.
    EXPECT_EQ(visitor.Get("/").status, 200);
}
