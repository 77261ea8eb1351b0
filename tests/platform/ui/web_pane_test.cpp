/*
 * Loads small pages into a pane with a real web engine and checks when its view is made, which
 * scripts a page sees and where a link to a new window leads. Loading is asynchronous, so each
 * step waits for a title or an address before the next begins.
 */
#include "platform/ui/web_pane.h"

#include "tests/support/common/testing.h"
#include "tests/support/widgets/user.h"

#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace vellum {
namespace {

TEST(WebPane, MakesItsViewForTheFirstPageAndKeepsTheHostsScriptsOut)
{
    QWebEngineScript hostScript;
    hostScript.setSourceCode("window.Browser = {};");
    hostScript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    hostScript.setWorldId(QWebEngineScript::MainWorld);
    // Every page that uses the default profile would get this script and find Browser defined.
    QWebEngineProfile::defaultProfile()->scripts()->insert(hostScript);

    WebPane pane;
    pane.Navigate("about:blank");
    // An empty page needs no view as long as none exists; further down, the existing view does
    // load it.
    EXPECT_EQ(pane.findChild<QWebEngineView*>(), nullptr);

    pane.Navigate("data:text/html,<script>document.title = [typeof Browser, typeof qt].join()</script>");
    auto* view = pane.findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(test::WaitUntil([&] { return view->title() == "undefined,undefined" && !pane.Busy(); }))
        << view->title();

    pane.Stop();
    pane.Navigate("about:blank");
    EXPECT_TRUE(test::WaitUntil([&] { return view->title() == "about:blank"; }));
}

TEST(WebPane, FollowsALinkThatAsksForAWindowOfItsOwn)
{
    WebPane pane;
    pane.resize(300, 200);
    test::ShowAndActivate(pane);
    // The script's own open() must lead nowhere, so the address keeps its "data" scheme. The link
    // covers the whole page, so a click in the middle hits it.
    pane.Navigate("data:text/html,<title>ready</title><script>open('http://127.0.0.1:9/ad')</script>"
                  "<a href='http://127.0.0.1:9/next' target='_blank' style='position: fixed; inset: 0'>Next</a>");
    auto* view = pane.findChild<QWebEngineView*>();
    ASSERT_TRUE(test::WaitUntil([&] { return view->title() == "ready" && !pane.Busy(); }));
    EXPECT_EQ(pane.Location().scheme(), "data");

    // A page takes clicks only once it has been drawn.
    EXPECT_TRUE(test::WaitUntil([&] {
        if (QWidget* page = view->focusProxy())
            QTest::mouseClick(page, Qt::LeftButton);
        return pane.Location() == QUrl("http://127.0.0.1:9/next");
    }));
}

} // namespace
} // namespace vellum
