/*
 * Checks what each tag puts into a page. Render writes a text as the home template and asks for
 * the page, which works because an edited template counts from the next request on. Expect does
 * this for a list of tags with their contents. One visitor serves a whole test, so a login or
 * header set on it applies to the renders after it. The last test calls the parameter parser
 * directly, without a site.
 */
#include "archive/protocol/calls.h"
#include "archive/protocol/codes.h"
#include "archive/protocol/wire.h"
#include "platform/core/number_text.h"
#include "tests/support/common/testing.h"
#include "tests/support/site/test_site.h"
#include "webserver/tags/tag_parameters.h"

#include <QElapsedTimer>
#include <QRegularExpression>

using namespace vellum;
using namespace vellum::test;

namespace {

struct Case
{
    QString name;
    QString contents;
    QString expected;
};

QString Tag(const QString& name, const QString& contents = {})
{
    // Both values are filled in at once, so a %1 or %2 within the contents stays as it is.
    return QString("<WC@%1>%2</WC@%1>").arg(name, contents);
}

class Tags : public testing::Test, protected TestSite
{
protected:
    QString Render(const QString& text, const QString& query = {})
    {
        folder.Write(R"(EN\Templates\LMW_Home.html)", text.toUtf8());
        return m_visitor.Get("/?WCI=Home" + query).text;
    }

    void Expect(std::initializer_list<Case> cases)
    {
        for (const auto& [name, contents, expected] : cases)
            EXPECT_EQ(Render(Tag(name, contents)), expected) << name << " " << contents;
    }

    PageClient m_visitor = Visitor();
};

QString Decoded(const QString& page)
{
    // Takes the text between the first "base64," and the next quotation mark.
    return QByteArray::fromBase64(page.section("base64,", 1).section('"', 0, 0).toLatin1());
}

} // namespace

TEST_F(Tags, GiveAddressesAndFactsOfThePage)
{
    // Tag names match in any letter case. A known tag replaces its contents even when it has
    // nothing to give, like WEBSERVER, while an unknown one leaves them. CUSTOMPAGE loses its
    // braces and the spaces around the equals sign before it is encoded.
    Expect({
        {"homeurl", "x", "/?WCI=Home"},
        {"LOGINURL", "", "/?WCI=Login"},
        {"LOGOUTURL", "", "/?WCI=Login&WCE=Logout"},
        {"ADMINURL", "", "/?WCI=UserAdmin"},
        {"UTILITYURL", "", "/?WCI=Utility"},
        {"CORVANEURL", "", "/?WCI=Corvane"},
        {"LINKSURL", "", "/?WCI=Links"},
        {"HELPURL", "", "/?WCI=Help"},
        {"LOGINACTION", "", "/?WCI=Login&WCE=Submit"},
        {"USERADMINACTION", "", "/?WCI=UserAdmin&WCE=Submit"},
        {"CUSTOMPAGE", "{http://a/?b = c}", "/?WCI=Custom&WCE=http%3A%2F%2Fa%2F%3Fb%3Dc"},
        {"LANG", "", "EN"},
        {"TITLE", "", "Vellum Web Client"},
        {"NAME", "", "Home"},
        {"FILENAME", "", R"(EN\Templates\LMW_Home.html)"},
        {"WEBSERVER", "x", ""},
        {"SERVERPATH", "", "http://127.0.0.1/"},
        {"SESSIONVARIABLE", "{remote_addr}", "127.0.0.1"},
        {"ERRORCODE", "", "0"},
        {"UNKNOWN", "kept", "kept"},
    });
    EXPECT_TRUE(Render(Tag("VERSION")).contains(QRegularExpression(R"(^\d+\.\d\d\.\d+$)")));

    const auto section = Tag("SECTION") + '|' + Tag("CONNECT");
    // Without a section in the query the page's own name is used, in small letters, and CONNECT
    // gives nothing.
    EXPECT_EQ(Render(section), "home|");
    EXPECT_EQ(Render(section, "&Section=UTILITY"), "UTILITY|BrowserConnect();");
    EXPECT_EQ(Render(section, "&section=corvane"), "corvane|Initialize();");
    // The query holds "a <b". It comes back encoded, so it cannot add markup to the page.
    EXPECT_EQ(Render(section, "&Section=a%20%3Cb"), "a+%3Cb|");

    // The Message page goes by the name UserAdmin, for its section as well.
    folder.Write(R"(EN\Templates\LMW_Message.html)", (Tag("NAME") + Tag("SECTION")).toUtf8());
    EXPECT_EQ(LoggedIn().Get("/?WCI=Message").text, "UserAdminuseradmin");
}

TEST_F(Tags, FollowTheLogin)
{
    // One template with all the tags is rendered before and after the login, so the two results
    // can be compared place by place.
    const auto text = QStringList{Tag("USERNAME"),
                                  Tag("USERGROUP"),
                                  Tag("PROJECT"),
                                  Tag("QRXSERVER"),
                                  Tag("SITE"),
                                  Tag("PASSWORD", "none"),
                                  Tag("USERLOGGEDIN", "in " + Tag("LANG")),
                                  Tag("USERNOTLOGGEDIN", "out")}
                          .join('|');
    // Without a login, PASSWORD keeps its contents, and of the last two tags only USERNOTLOGGEDIN
    // shows its own.
    EXPECT_EQ(Render(text), "Not known|Not known|Not connected|Not connected|Not connected|none||out");
    m_visitor.LogIn("operator");
    EXPECT_EQ(Render(text),
              "operator|Everyone|LMWTesting|" + archive.ServerName() + "|Not connected|test,pass word|in EN|");
}

TEST_F(Tags, OutsideValuesAreNeitherMarkupNorTags)
{
    m_visitor.LogIn();
    // A value from the visitor that holds quotes, an ampersand and a complete tag.
    m_visitor.headers["X-Note"] = "\"'<WC@PASSWORD></WC@PASSWORD>&";
    // The @ is escaped too, so that the text does not read as a tag if it is scanned again.
    const QString escaped = "&quot;&#39;&lt;WC&#64;PASSWORD&gt;&lt;/WC&#64;PASSWORD&gt;&amp;";
    const auto note = Tag("SESSIONVARIABLE", "HTTP_X_NOTE");
    EXPECT_EQ(Render(note), escaped);
    // ENCODE expands the tags inside it. LANG becomes EN, but the visitor's text stays escaped.
    EXPECT_EQ(Render(Tag("ENCODE", "<p>" + note + Tag("LANG") + "</p>")), "<p>" + escaped + "EN</p>");
}

TEST_F(Tags, InsertFiles)
{
    folder.Write(R"(EN\Components\LMW_ToolBar.htt)", "toolbar");
    folder.Write(R"(EN\Components\LMW_Control.htt)", "control");
    folder.Write(R"(Site\Note.htt)", ("note " + Tag("LANG")).toUtf8());
    folder.Write(R"(..\Outside.htt)", "outside");
    // With the file gone, FOOTER has to fall back on its contents.
    QFile::remove(folder.PathOf(R"(EN\Components\LMW_Footer.htt)"));
    // TOOLBAR takes a file from its parameters, and tags within that file are expanded. CONTROL
    // ignores them. CUSTOM also accepts a wildcard or a full path. STYLE writes a link, but only
    // to a file that exists.
    Expect({
        {"TOOLBAR", "", "toolbar"},
        {"TOOLBAR", R"({site\NOTE.htt})", "note EN"},
        {"TOOLBAR", "{missing}", ""},
        {"CONTROL", R"({Site\Note.htt})", "control"},
        {"FOOTER", "fallback", "fallback"},
        {"CUSTOM", R"(<!-- Site\N*.htt -->)", "note EN"},
        {"CUSTOM", folder.parent.filePath("Outside.htt"), "outside"},
        {"CUSTOM", "", ""},
        {"STYLE", "", R"(<LINK rel="STYLESHEET" href="EN\Components\LMW_styles.css" type="text/css">)"},
        {"STYLE", R"({Site\Note.htt})", R"(<LINK rel="STYLESHEET" href="Site\Note.htt" type="text/css">)"},
        {"STYLE", "{missing.css}", ""},
    });
}

TEST_F(Tags, GiveDates)
{
    const ManualClock clock(At("2024-05-03 14:30:00"));
    // In a format, nn stands for minutes. Contents without braces give the full date and time.
    Expect({{"DATE", "{dd/mm/yyyy hh:nn}", "03/05/2024 14:30"}, {"DATE", "d", "5/3/2024 2:30:00 PM"}});

    Render(Tag("LASTUPDATE", "{yyyy-mm-dd}"));
    QFile file(folder.PathOf(R"(EN\Templates\LMW_Home.html)"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    file.setFileTime(QDateTime({2020, 2, 29}, {12, 0}), QFileDevice::FileModificationTime);
    // Asked for directly, since Render would write the template again and so reset the time set
    // above.
    EXPECT_EQ(m_visitor.Get("/").text, "2020-02-29");
}

TEST_F(Tags, TransformXmlAndFolders)
{
    folder.Write("a.xml", "<a><b>1</b><b>2</b></a>");
    folder.Write("broken.xml", "<a>");
    // Writes each piece of text followed by a semicolon, so a.xml becomes "1;2;".
    folder.Write("text.xsl", R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
        <xsl:output method="text"/><xsl:template match="text() "><xsl:value-of select="."/>;</xsl:template>
        </xsl:stylesheet>)");
    // The & has to survive the XML made from the folder's listing.
    folder.Write(R"(Files\R&D.pdf)", "1");
    folder.Write(R"(Files\Deeper\b.pdf)", "2");
    // The two parameters may come in either order, parted by a space or a comma, but not run
    // together. A file that is missing or broken, or is no stylesheet, gives nothing. Folders are
    // listed without their subfolders, and for a missing folder the contents stay.
    Expect({
        {"XML", "<!-- xml = a.xml xsl = text.xsl -->", "1;2;"},
        {"XML", "{XSL=text.xsl,XML=a.xml}", "1;2;"},
        {"XML", "{xml=a.xmlxsl=text.xsl}", ""},
        {"XML", "{xml=broken.xml xsl=text.xsl}", ""},
        {"XML", "{xml=a.xml xsl=a.xml}", ""},
        {"XML", "{xml=a.xml}", ""},
        {"DIRECTORYBROWSE", R"({dir=Files\ xsl=text.xsl})",
         R"(R&D.pdf;Files\R&D.pdf;Files\R&D.pdf;EN/Images/Icon_WebPage.gif;)"},
        {"DIRECTORYBROWSE", "{dir=Files xsl=missing.xsl}", ""},
        {"DIRECTORYBROWSE", "{dir=Missing xsl=text.xsl}", "{dir=Missing xsl=text.xsl}"},
    });
}

TEST_F(Tags, EncodeExpandsFirstAndAlwaysEnds)
{
    // The script ends up as base64, where a tag could no longer be found, so LANG must be expanded
    // before that.
    const auto page = Render(Tag("ENCODE", "<p>plain</p><script>show('" + Tag("OTHER", Tag("LANG")) + "')</script>"));
    EXPECT_TRUE(page.startsWith("<p>plain</p><script src="));
    EXPECT_EQ(Decoded(page), "show('EN')");

    const auto itself = Tag("CUSTOM", "Itself.htt");
    // The file includes itself through ENCODE. The page must still be finished, which the closing
    // "end" shows.
    folder.Write("Itself.htt", Tag("ENCODE", itself).toUtf8());
    EXPECT_TRUE(Render(itself + "end").endsWith("end"));
}

TEST_F(Tags, ReadAnAttributeFromTheArchive)
{
    m_visitor.LogIn();
    EXPECT_TRUE(ParseNumber(Render(Tag("ATTTAGVALUE", "{IID=3 AID=1}"))));
    // Throws away the events so far, so that the check below sees only those of the next three
    // reads.
    events.Take();
    // An attribute that cannot be read gives ERROR, a missing IID gives nothing, and a number that
    // cannot be read leaves the contents.
    Expect({
        {"ATTTAGVALUE", "AID=987654 IID=3", "ERROR"},
        {"ATTTAGVALUE", "AID=1", ""},
        {"ATTTAGVALUE", "AID=one IID=3", "AID=one IID=3"},
    });
    EXPECT_TRUE(events.Take().join('\n').startsWith("Vellum.Client.WebServer|1|ReadAttributeTag: err='"));
}

// A read that the archive keeps answering as busy is tried again for the archive's time-out, not for minutes.
TEST_F(Tags, AnAttributeOfABusyArchiveIsAnErrorWithinTheTimeOut)
{
    // Stands in for the archive and refuses every request as busy.
    const http::Listener busy({}, [](const http::Request&) {
        const protocol::Refusal refusal{qint32(ArchiveError::Busy), "The archive is busy answering other requests."};
        return http::Response{
            http::Status::ServiceUnavailable, {{"Content-Type", protocol::ContentType}}, protocol::Encode(refusal)};
    });
    folder.Set("Server", "Server", busy.Address().ToText());
    folder.Set("Settings", "ArchiveTimeOut", "1");
    // The client waits up to 20 seconds, far longer than the upper bound below, so that its own
    // limit does not end the test first.
    m_visitor = PageClient(Url(), std::chrono::seconds(20));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Render(Tag("ATTTAGVALUE", "AID=1 IID=3")), "ERROR");
    EXPECT_GE(timer.elapsed(), 1000) << "it did not try again";
    EXPECT_LT(timer.elapsed(), 4000) << "it held the page for longer than the time-out";
}

TEST(TagParameters, AreCleaned)
{
    // Spaces around an equals sign go, but tabs stay. Braces count before comment marks, and the
    // outer pair wins. A comment runs to its last end mark, and an open brace without a partner
    // takes the rest.
    const std::pair<const char*, const char*> cases[] = {
        {"  a  =  b c= =d ", "a=b c==d"}, {"x{a{b}c}y", "a{b}c"}, {"<!-- a {b} -->", "b"},
        {"x<!-- a --> b -->", "a --> b"}, {"{open", "open"},      {"\ta\t=", "\ta\t="},
    };
    for (const auto& [contents, expected] : cases)
        EXPECT_EQ(webserver::GetTagParameters(contents), expected);
}
