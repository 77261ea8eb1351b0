// The English pages in a real web engine.
#include "tests/support/common/testing.h"
#include "tests/support/pages/page_script.h"
#include "tests/support/site/test_site.h"
#include "webserver/login/cipher.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>

using namespace vellum;
using namespace vellum::test;

namespace {

// Drives a page against the site that TestSite serves. Steps that leave the page go through
// Navigate(), which waits for m_loads to grow; Run() evaluates in the page that is there.
class PageScripts : public testing::Test, protected TestSite
{
protected:
    PageScripts()
    {
        m_profile.setHttpUserAgent(SupportedBrowser);
        // The signal also comes for a load that failed, so the count says only that loading has
        // ended.
        QObject::connect(&m_page, &QWebEnginePage::loadFinished, [this] { ++m_loads; });
    }

    QString Run(const QString& expression) { return Evaluate(m_page, expression); }
    QString Message() { return Run("document.getElementById('message').textContent"); }

    void Navigate(const std::function<void()>& step)
    {
        // Read before the step, so that a load which ends during the step still counts.
        const int loads = m_loads;
        step();
        ASSERT_TRUE(WaitUntil([&] { return m_loads > loads; }));
    }

    void Open(const QString& item)
    {
        Navigate([&] { m_page.load(Url() + "/?WCI=" + item); });
    }

    void Fill(const QStringList& values)
    {
        // The values go into the form's elements by position. They are pasted between single
        // quotes, so they must hold no quote or backslash.
        Run(QString("['%1'].forEach((value, i) => document.forms[0].elements[i].value = value)")
                .arg(values.join("','")));
    }

    void Submit(const QStringList& values)
    {
        Fill(values);
        Navigate([&] { m_page.runJavaScript("document.forms[0].querySelector('button').click()"); });
    }

    void LogIn(const QString& password = TestArchive::Password)
    {
        Open("Login");
        Submit({"engineer", password});
    }

    int m_loads = 0;
    // The page must be destroyed before its profile, so it is declared after it.
    QWebEngineProfile m_profile;
    QWebEnginePage m_page{&m_profile};
};

} // namespace

TEST_F(PageScripts, TheCipherAgreesWithTheServers)
{
    Open("Login");
    for (const qint32 key : {0, 250, 123456789, 2147483647}) {
        QString text;
        QStringList expected;
        for (int length = 0; length < 256; ++length) {
            // Encrypting before the text grows makes entry n hold n characters, from code 255
            // downwards: entry 2 is 255, 254. The script below builds the same texts.
            expected << webserver::EncryptString(text, key);
            text += QChar(255 - length);
        }
        EXPECT_EQ(Run(QString(R"(Array.from({length: 256}, (_, length) =>
                EncryptString(String.fromCharCode(...Array.from({length}, (_, i) => 255 - i)), %1)).join())")
                          .arg(key)),
                  expected.join(','));
    }
}

TEST_F(PageScripts, TheFormsLogInAndChangeThePasswordButRefuseWhatTheCipherCannotCarry)
{
    LogIn();
    Open("UserAdmin");
    // The euro sign has code 8364, beyond one byte. The refused form loads no page, so this clicks
    // without Navigate(), which would wait in vain.
    Fill({TestArchive::Password, "5 € a day", "5 € a day"});
    Run("document.forms[0].querySelector('button').click()");
    EXPECT_TRUE(Message().startsWith("A password can hold only"));

    // Both signs fit in one byte, with codes 163 and 224.
    Submit({TestArchive::Password, "5 £ à day", "5 £ à day"});
    EXPECT_EQ(Message(), "Your password has been changed.");
    // A separate login shows that the server holds the password as it was typed.
    EXPECT_EQ(Visitor().LogIn("engineer", "5 £ à day").Header("Location"), "/?WCI=Home");
}

TEST_F(PageScripts, ALoginFormOutlastsTheSessionThatSentIt)
{
    // This request logs out as it fetches the form, and the form must still work afterwards.
    Open("Login&WCE=Logout");
    Submit({"engineer", TestArchive::Password});
    EXPECT_EQ(Run("document.querySelector('h1').textContent"), "Welcome, engineer");
}

TEST_F(PageScripts, GoingBackToAMessageDoesNotRepeatWhatLedToIt)
{
    LogIn();
    Open("UserAdmin");
    Submit({TestArchive::Password, "another", "another"});
    Open("Links");
    // Going back must show a plain page, not send the password form again.
    Navigate([&] { m_page.triggerAction(QWebEnginePage::Back); });
    EXPECT_EQ(m_page.title().section(' ', 0, 0), "Home");
}

TEST_F(PageScripts, EveryListedDocumentCanBeFetched)
{
    // These names hold characters that an address must escape. An unescaped "#" or "?" would cut
    // the pathname short, and the fetch would miss the file. Three files are written, but only two
    // links are expected.
    for (const auto* name : {"Größe #3, 100% sure?.txt", "Limits.CSV", "Plan.docx"})
        folder.Write(QString(R"(Documents\Shared\)") + name, "contents");
    LogIn();
    Open("Links");
    const auto addresses = Run("Array.from(document.images, icon => icon.parentNode.pathname).join(' ')");
    ASSERT_EQ(addresses.split(' ').size(), 2);
    for (const auto& address : addresses.split(' '))
        EXPECT_EQ(Visitor().Get(address).text, "contents") << address;
}

TEST_F(PageScripts, EncodedScriptRunsInItsPlace)
{
    // The second script reads word at once, so the encoded one must have run by then. The language
    // tag inside it has to be filled in as well.
    folder.Write(R"(EN\Templates\LMW_Home.html)",
                 "<WC@ENCODE><script>const word = 'é <WC@LANG></WC@LANG>';</script></WC@ENCODE>"
                 "<script>var seen = word;</script>");
    Open("Home");
    EXPECT_EQ(Run("seen"), "é EN");
}

TEST_F(PageScripts, UtilityConnectsItsControlAndShowsItsErrors)
{
    LogIn();
    Open("Utility&Section=utility");
    EXPECT_EQ(Run("document.getElementById('no-control').hidden"), "false");

    Run("void (control.Connect = async (...values) => Boolean(window.passed = values.join('|')))");
    Run("BrowserConnect()");
    EXPECT_EQ(Run("passed"), "LMWTesting,engineer,0,test,pass word|" + archive.ServerName() + "|true|30000");
    EXPECT_EQ(Run("connection.dataset.state"), "connected");

    // Finding the tags in textContent shows that the message was put in as text and not as markup.
    Run("control.dispatchEvent(new CustomEvent('Error', {detail: [2, '<b>Lost</b>']}))");
    EXPECT_EQ(Run("document.getElementById('status').textContent"), "<b>Lost</b>");
}
