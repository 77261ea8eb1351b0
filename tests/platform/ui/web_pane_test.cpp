#include "platform/ui/web_pane.h"

#include "tests/support/common/testing.h"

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
    QWebEngineProfile::defaultProfile()->scripts()->insert(hostScript);

    WebPane pane;
    pane.Navigate("about:blank");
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

} // namespace
} // namespace vellum
