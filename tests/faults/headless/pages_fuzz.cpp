// Requests to the page application, its templates, and its resource libraries.
#include "platform/pages/files.h"
#include "platform/pages/resource_picture.h"
#include "tests/faults/harness/fuzzer.h"
#include "tests/support/site/test_site.h"
#include "webserver/content/extraction.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QUrl>

namespace vellum::test {
namespace {

constexpr auto Markup = "<evil";

// A request line, headers, an empty line and the body, as the listener would hand them over.
http::Request ReadRequest(const QByteArray& text)
{
    auto lines = text.split('\n');
    const auto words = lines.takeFirst().split(' ');
    http::Request request{words.value(0), words.value(1)};
    while (!lines.isEmpty() && !lines.first().isEmpty()) {
        const auto line = lines.takeFirst();
        request.headers.append({line.left(line.indexOf(':')), line.mid(line.indexOf(':') + 1).trimmed()});
    }
    request.body = lines.mid(1).join('\n');
    request.headers << http::Headers{{"Host", "plant:8080"},
                                     {"User-Agent", SupportedBrowser},
                                     {"Content-Type", "application/x-www-form-urlencoded"}};
    return request;
}

void ExpectHarmless(const http::Request& request, const http::Response& response)
{
    // The German library holds one template only, and the others are rightly reported missing.
    const bool german = http::FindHeader(request.headers, "Accept-Language").toLower().contains("de");
    EXPECT_TRUE(german || response.status < http::Status::InternalServerError);
    for (const auto* secret : {Markup, "<WC@", "LoginCookieKey=", "Login Details", "DOS mode", "lies outside"})
        EXPECT_FALSE(response.body.contains(secret)) << secret;
    for (const auto& header : response.headers)
        EXPECT_TRUE(std::ranges::none_of(header.value, [](uchar byte) { return byte < ' '; })) << header.name.data();

    const auto location = http::FindHeader(response.headers, "Location");
    const auto ownHost = QUrl("http://" + http::FindHeader(request.headers, "Host")).host();
    if (!location.isEmpty() && !location.startsWith("/?WCI=") && !ownHost.isEmpty() && QUrl(location).isValid()) {
        EXPECT_EQ(QUrl(location).host(), ownHost);
    }
}

// Each input comes from an address of its own, so that failed logins do not soon turn every later one away.
QByteArray PeerFor(const QByteArray& input)
{
    const auto hash = qHash(input);
    return "10." + QByteArray::number(hash >> 16 & 255) + '.' + QByteArray::number(hash >> 8 & 255) + '.'
         + QByteArray::number(hash & 255);
}

bool ShowsAnAccount(const http::Response& response)
{
    return response.body.contains("<title>Account") || response.body.contains("data-password=");
}

} // namespace

// "SESSION" stands for the token of a logged-in visitor. No other request knows a password.
TEST(Fuzz, Requests)
{
    const Corpus corpus{
        {"GET /?WCI=Home&Section=utility\nAccept-Language: de-CH,de;q=0.8",
         "GET /?WCI=Utility&Section=<evil>\nCookie: VellumSession=SESSION\nHost: <evil>",
         "GET /?WCI=Custom&WCE=http://plant/a?b\nCookie: VellumSession=SESSION",
         "GET /?WCI=Links\nCookie: VellumSession=SESSION\nUser-Agent: Mozilla/4.0 (MSIE 4.01; Windows 95)",
         "POST /?WCI=UserAdmin&WCE=Submit\nCookie: VellumSession=SESSION\n\nOldPassword=00&Password=AB&Password2=AB",
         "POST /?WCI=Login&WCE=Submit\n\nUN=<evil>&Encoded=0A1B&Cookies=on",
         "GET /?WCI=UserAdmin\nCookie: login=username=engineer&password=0A1B; VellumSession=x",
         "GET /?WCI=Utility&GroupLogin=true&username=operator&password=0A1B", "GET /?WCI=Login&WCE=Logout",
         "GET /en/components/lmw_styles.css\nIf-None-Match: \"1\"", "GET /EN/Help/../Templates/LMW_Home.html",
         "HEAD /Documents/%2e%2e/%2e%2e/outside.txt", "GET /VellumSvr.ini", "GET /VellumWebServer.log"},
        {Markup,
         "%3Cevil",
         "<WC@PASSWORD></WC@PASSWORD>",
         "/",
         "..",
         "%2e",
         "%2f",
         "%5c",
         "%00",
         "%0d%0a",
         "@",
         "#",
         "?",
         "&",
         ";",
         "*",
         ".css",
         "evil.example",
         "&WCI=",
         "&WCE=",
         "Message",
         "ErrorPage",
         "Help",
         "Corvane",
         "Toolbar",
         "Submit",
         "&GroupLogin=true",
         "\nAccept-Language: ",
         "\nHost: ",
         "\nCookie: "}};
    TestSite site;
    site.folder.AddLibrary("DE");
    site.folder.Write(R"(..\outside.txt)", "lies outside");
    QByteArray token;
    Fuzz(corpus, [&](const QByteArray& input) {
        const bool loggedIn = input.contains("SESSION");
        if (loggedIn
            && !ShowsAnAccount(site.Handle(ReadRequest("GET /?WCI=UserAdmin\nCookie: VellumSession=" + token))))
            token = site.LoggedIn().cookies["VellumSession"];

        auto request = ReadRequest(QByteArray(input).replace("SESSION", token));
        request.peer = PeerFor(input);
        const auto response = site.Handle(request);
        ExpectHarmless(request, response);
        EXPECT_TRUE(loggedIn || !ShowsAnAccount(response));
        site.events.Take();
    });
}

TEST(Fuzz, Templates)
{
    TestSite site;
    const auto home = R"(EN\Templates\LMW_Home.html)";
    Corpus corpus{{},
                  {"<WC@", "</WC@", ">", "<", "{", "}", "<!--", "-->", "=", "xml=", "xsl=", "dir=", "*", "..", home,
                   "<script>", "</script>", "<WC@ENCODE>", "</WC@ENCODE>"}};
    const std::pair<QByteArray, QByteArray> tags[] = {
        {"ENCODE", "<script type='module'>a('<WC@USERNAME></WC@USERNAME>')</script>"},
        {"USERLOGGEDIN", "<WC@TOOLBAR></WC@TOOLBAR><wc@Section ></WC@SECTION>"},
        {"XML", R"({xml = Documents\Links.xml xsl=Documents\Links.xsl})"},
        {"DIRECTORYBROWSE", R"(<!-- dir=Documents\ xsl=Documents\Folder.xsl -->)"},
        {"CUSTOM", R"(EN\Components\*.htt)"},
        {"STYLE", R"(EN\Components\LMW_styles.css)"},
        {"ATTTAGVALUE", "AID=1 IID=10"},
        {"DATE", "dd mmmm yyyy"},
        {"LASTUPDATE", "h:nn"},
        {"SESSIONVARIABLE", "HTTP_REFERER"},
        {"SERVERPATH", ""},
        {"CUSTOMPAGE", "http://plant/"},
    };
    for (const auto& [name, contents] : tags)
        corpus.seeds << "<p><WC@" + name + '>' + contents + "</WC@" + name + "></p>";

    const auto request = ReadRequest("GET /?Section=<evil>\nHost: <evil>\nReferer: <evil>\nCookie: VellumSession="
                                     + site.LoggedIn().cookies["VellumSession"]);
    Fuzz(corpus, [&](const QByteArray& input) {
        site.folder.Write(home, input);
        const auto response = site.Handle(request);
        EXPECT_EQ(response.status, http::Status::Ok);
        EXPECT_FALSE(response.body.contains(Markup));
        site.events.Take();
    });
}

TEST(Fuzz, Libraries)
{
    const TestFolder folder;
    Corpus corpus{{}, {QByteArray(".\0.\0/\0", 6), QByteArray("\\\0", 2), QByteArray("\0\0\0\x80", 4), "\x89PNG"}};
    for (const auto* language : {"DE", "ODD"}) {
        folder.AddLibrary(language);
        corpus.seeds << pages::ReadFile(folder.app.ResourceLibrary(language));
    }
    const QRegularExpression allowed(R"(/web site/([^/]+\.dll|XX/\w+/(Images/)?[^/]+|Documents/[^/]+)$)");
    Fuzz(corpus, [&](const QByteArray& input) {
        if (Attempt([&] { pages::ResourceLibrary{input}; }))
            return;
        const pages::ResourceLibrary library(input);
        for (int id = 0; id < 20; ++id) {
            Attempt([&] { library.String(id); });
            for (const auto kind : {pages::PictureKind::Icon, pages::PictureKind::Bitmap, pages::PictureKind::Cursor})
                Attempt([&] { pages::LoadPicture(library, id, kind); });
        }

        pages::ReplaceFile(folder.app.ResourceLibrary("XX"), input);
        Attempt([&] { webserver::ExtractResourceFiles(folder.app, "XX", true); });
        for (QDirIterator file(folder.parent.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             file.hasNext();)
            EXPECT_TRUE(file.next().contains(allowed)) << file.filePath();
        QDir(folder.PathOf("XX")).removeRecursively();
    });
}

} // namespace vellum::test
