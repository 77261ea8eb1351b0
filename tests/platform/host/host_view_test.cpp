/*
 * Drives a HostView with real pages from a local server and checks that an object element with a
 * published class id gets a native Gauge, that script can use it, and that it ends with its
 * document. Most tests load the gauge's page, run script in it, and watch the control through a
 * QPointer that turns null once the control is deleted. Page and host work asynchronously, so
 * outcomes are awaited with WaitUntil, or with RunLoopUntil where dialogs run nested event loops.
 * A second listener has another port and so serves as another origin.
 */
#include "platform/host/host_view.h"
#include "platform/host/page_objects.h"
#include "platform/host/script_binding.h"
#include "platform/http/listener.h"
#include "tests/platform/host/gauge.h"
#include "tests/support/common/testing.h"
#include "tests/support/pages/page_script.h"
#include "tests/support/widgets/scripted_prompts.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace vellum;
using namespace vellum::test;

// Lists what script may reach of a Gauge; members left out, such as deleteLater, stay undefined in
// the page. The specialization must come before the first use that would instantiate the template.
// Level has no setter and is read-only, and the {1} is the step that Raise takes when script gives
// none.
template <>
const ScriptClass& vellum::ScriptClassOf<Gauge>()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const auto type =
        ScriptBinding<Gauge>("Gauge")
            .Property("Caption", &Gauge::Caption, &Gauge::SetCaption)
            .Property("Level", &Gauge::Level)
            .Method("Raise", &Gauge::Raise, {1})
            .Method("AskTwice", &Gauge::AskTwice)
            .Method("Twin", [](Gauge&) { return std::make_shared<Gauge>(); })
            .Method("Copy", [](Gauge& to, const std::shared_ptr<Gauge>& from) { to.SetCaption(from->Caption()); })
            .Event("Changed", &Gauge::Changed)
            .Build();
    return type;
}

namespace {

// The geometry tests depend on these sizes: the box starts 20 px from the left and 50 px from the
// top, the control takes half its width, and the body is tall enough to scroll. The parameter's
// name differs in case from the property it sets. At load the page raises the level to 5, and the
// optional call lets the same page load without error where it gets no control.
constexpr auto GaugePage = R"(<!DOCTYPE html><body style="margin: 0; height: 2000px">
    <div id="box" style="margin: 50px 0 0 20px; height: 300px; overflow: hidden">
      <object id="gauge" classid="CLSID:0F6D2A11-52B7-4C1E-9D3A-7E84B5C09A62" style="width: 50%" height="100">
        <param name="caption" value="Flow &amp; level">
      </object>
    </div>
    <object id="unknown" classid="clsid:00000000-0000-0000-0000-000000000001"></object>
    <a id="onward" href="/plain" style="position: absolute; top: 0; right: 0; padding: 5px">Onward</a>
    <script>addEventListener("load", () => window.atLoad = gauge.Raise?.(5))</script>)";

http::Response ServePage(const http::Request& request)
{
    const auto path = request.Path();
    if (path == "/missing")
        return http::PlainText(http::Status::NotFound, "Not here");
    // With no body to show, the browser puts an error page of its own in place of the document.
    if (path == "/silent")
        return {http::Status::NotFound, {}, ""};
    // A download leaves the current document where it is.
    if (path == "/download")
        return {http::Status::Ok, {{"Content-Type", "application/zip"}}, "PK"};
    if (path == "/picture")
        return {http::Status::Ok, {{"Content-Type", "image/gif"}}, "GIF89a"};
    // The same page with the gauge, but the sandbox policy gives it an opaque origin that matches
    // no other.
    if (path == "/sandbox")
        return {http::Status::Ok, {{"Content-Type", "text/html"}, {"Content-Security-Policy", "sandbox"}}, GaugePage};
    // Redirects to the host and port that follow "/to/", whose four characters mid(4) drops.
    if (path.startsWith("/to/"))
        return {http::Status::Found, {{"Location", "http://" + path.mid(4)}}, ""};
    // The script never ends, so this page never finishes loading.
    if (path == "/busy")
        return {http::Status::Ok, {{"Content-Type", "text/html"}}, "<script>for (;;);</script>"};
    return {http::Status::Ok, {{"Content-Type", "text/html"}}, path == "/" ? GaugePage : "<p>Plain"};
}

// Gives each test its own server, profile and shown view. Run returns a script's result as text,
// with promises awaited and a rejection starting with "rejected: ".
class HostViewTest : public testing::Test
{
protected:
    HostViewTest()
    {
        // The expected positions are worked out from this width, and a control can only become
        // visible inside a shown window.
        m_host.resize(800, 600);
        m_host.show();
    }

    static QUrl UrlOf(const http::Listener& server, const QString& path = "/")
    {
        return {"http://" + server.Address().ToText() + path};
    }

    // Waits until the load of exactly this address ends, be it well or badly. A redirected load
    // ends under another address and would time out here.
    void Load(const QUrl& url)
    {
        // The lambda writes to this local, so its connection is tied to an object that goes at the
        // end of the function; later loads then no longer reach it.
        bool finished = false;
        const QObject listener;
        QObject::connect(m_host.View().page(), &QWebEnginePage::loadingChanged, &listener,
                         [&](const QWebEngineLoadingInfo& load) {
                             finished |= load.url() == url && load.status() != QWebEngineLoadingInfo::LoadStartedStatus;
                         });
        // Started only after connecting, so that no report of the load is missed.
        m_host.View().load(url);
        ASSERT_TRUE(WaitUntil([&] { return finished; }));
    }

    // The page's own call has answered 5 by the time Run returns, which proves that the control
    // exists before it is looked up. The level is therefore 5 at the start of each test that uses
    // this.
    QPointer<Gauge> LoadGauge()
    {
        Load(UrlOf(m_server));
        EXPECT_EQ(Run("atLoad"), "5");
        return m_host.findChild<Gauge*>();
    }

    QString Run(const QString& expression) { return Evaluate(*m_host.View().page(), expression); }

    // Where the control lies, and the part of it that shows.
    bool ComesTo(const Gauge& gauge, const QRect& whole, const QRect& shown)
    {
        // The whole is the control's own rectangle in the host's coordinates, even where it lies
        // outside the view. The shown part is its parent's, which clips it, or an empty rectangle
        // while the control is hidden.
        return WaitUntil([&] {
            const auto* frame = gauge.parentWidget();
            return QRect(gauge.mapTo(&m_host, QPoint()), gauge.size()) == whole
                && (gauge.isVisible() ? frame->geometry() : QRect()) == shown;
        });
    }

    // The order matters: the view is built from the classes, the server's address and the profile,
    // and as the last member it is destroyed before them.
    const PublicClasses m_classes{Creatable<Gauge>(QUuid("0F6D2A11-52B7-4C1E-9D3A-7E84B5C09A62"))};
    const http::Listener m_server{{}, ServePage};
    QWebEngineProfile m_profile;
    HostView m_host{m_classes, UrlOf(m_server), m_profile};
};

TEST_F(HostViewTest, ScriptUsesTheListedMembersAndHearsTheEvents)
{
    LoadGauge();
    // The steps build on one another. From 5, Raise() gives 6, then '2' is converted and gives 8,
    // an undefined last argument counting as left out. The event then reports 9 with the caption
    // set in the second step. A Twin has no element and still can be used and passed to Copy.
    const std::pair<const char*, const char*> steps[] = {
        {"gauge.Caption", "Flow & level"},
        {"(gauge.Caption = 'Tank', gauge.Caption)", "Tank"},
        {"gauge.Raise()", "6"},
        {"gauge.Raise('2', undefined)", "8"},
        {"new Promise(heard => { gauge.addEventListener('Changed', e => heard(e.detail)); gauge.Raise() })", "9,Tank"},
        {"(await gauge.Twin()).Caption", "unset"},
        {"(await gauge.Copy(await gauge.Twin()), gauge.Caption)", "unset"},
        {"[gauge.deleteLater, gauge.close, gauge.ReadProperties, unknown.Raise, window.qt].some(Boolean)", "false"},
    };
    for (const auto& [script, expected] : steps)
        EXPECT_EQ(Run(script), expected) << script;
}

TEST_F(HostViewTest, BadCallsAreRejectedAndChangeNothing)
{
    LoadGauge();
    // Covers text that is no number, too many or too few arguments, values out of range, and
    // objects that are not a Gauge.
    for (const QString call : {"Raise('many')", "Raise(1, 2)", "Raise(1e12)", "Raise(null)", "Raise(NaN)", "Raise([1])",
                               "Raise({handle: 1})", "Raise(gauge)", "Copy()", "Copy(7)", "Copy(document)"})
        EXPECT_TRUE(Run("gauge." + call).startsWith("rejected: ")) << call;
    EXPECT_EQ(Run("gauge.Raise('many').catch(error => error.number)"), "13");

    // These events reach the host without going through the gauge's members in the page, so the
    // host itself must turn them down: broken JSON, an unknown handle, an unlisted member, a
    // read-only property, a handle already in use and an impossible place.
    Run(R"([ "{", "[]", '{"action":"call","handle":99,"member":"Raise"}', '{"action":"call","handle":1,"member":"hide"}',
             '{"action":"set","handle":1,"member":"Level","arguments":[1]}', '{"action":"create","handle":1}',
             '{"action":"place","handle":1,"element":[1e300,"x"]}'
           ].forEach(detail => dispatchEvent(new CustomEvent("vellum-to-host", {detail}))))");
    // Still the 5 from loading, so neither the rejected calls nor the messages had an effect.
    EXPECT_EQ(Run("gauge.Level"), "5");
}

TEST_F(HostViewTest, TheFocusOfAHiddenPartStaysInTheControl)
{
    const auto gauge = LoadGauge();
    ASSERT_TRUE(gauge && WaitUntil([&] { return gauge->isVisible(); }));
    auto* first = new QLineEdit(gauge);
    auto* last = new QLineEdit(gauge);
    first->show();
    last->show();
    // Only a widget in the active window can hold the focus.
    m_host.activateWindow();
    last->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return last->hasFocus(); }));

    // The focus must pass to the sibling, not out of the control to the page.
    last->hide();
    EXPECT_TRUE(first->hasFocus());
    // With no child left that can take the focus, the control itself gets it.
    first->setEnabled(false);
    EXPECT_TRUE(gauge->hasFocus());
}

TEST_F(HostViewTest, TheControlFollowsItsElementAndEndsWithIt)
{
    const auto gauge = LoadGauge();
    ASSERT_TRUE(gauge);
    // Without a scroll bar the box has the full width less its margin: 800 - 20 = 780, half of
    // which is 390.
    Run("document.documentElement.style.overflow = 'hidden'");
    EXPECT_TRUE(ComesTo(*gauge, {20, 50, 390, 100}, {20, 50, 390, 100}));

    m_host.resize(620, 500);
    // 620 - 20 = 600, so half is 300.
    EXPECT_TRUE(ComesTo(*gauge, {20, 50, 300, 100}, {20, 50, 300, 100}));
    Run("scrollTo(0, 80)");
    // The top moves from 50 to 50 - 80 = -30, which cuts 30 of the 100 px off and leaves 70.
    EXPECT_TRUE(ComesTo(*gauge, {20, -30, 300, 100}, {20, 0, 300, 70}));
    Run("box.style.height = '60px'");
    // The box now ends at -30 + 60 = 30, so only the rows from 0 to 30 show.
    EXPECT_TRUE(ComesTo(*gauge, {20, -30, 300, 100}, {20, 0, 300, 30}));
    Run("box.style.visibility = 'hidden'");
    // A hidden element keeps its place in the layout, so the whole stays the same and only the
    // shown part is empty.
    EXPECT_TRUE(ComesTo(*gauge, {20, -30, 300, 100}, {}));

    // The page keeps a reference to the removed element. A call through it must be rejected rather
    // than left unanswered, and the control is gone by then.
    EXPECT_TRUE(Run("(window.gone = gauge, gauge.remove(), await 0, gone.Raise())").startsWith("rejected: "));
    EXPECT_FALSE(gauge);
}

TEST_F(HostViewTest, AnElementThatMovesWhileItsControlIsBeingMadeKeepsItsLastPlace)
{
    // Talks to PageObjects directly, as a page would, to fix the exact order of the messages.
    PageObjects objects(m_classes, m_host.View());
    const auto place = [&](int width) {
        objects.Receive({{"action", "place"}, {"handle", 1}, {"element", QJsonArray{0, 0, width, 50}}});
    };
    // Runs inside the answer to the creation, so the width of 300 arrives later than the 200 sent
    // below, while the control is still being finished. The older width must not be applied over
    // it.
    QObject::connect(&objects, &PageObjects::Send, [&](const QJsonObject& message) {
        if (message["answers"] == 1)
            place(300);
    });

    objects.Receive({{"action", "create"}, {"handle", 1}, {"classId", m_classes[0].id.toString()}, {"request", 1}});
    place(200);
    // The call comes last, so a level of 1 shows that the messages before it have been dealt with.
    objects.Receive({{"action", "call"}, {"handle", 1}, {"member", "Raise"}});
    ASSERT_TRUE(WaitUntil([&] { return m_host.findChild<Gauge*>() && m_host.findChild<Gauge*>()->Level() == 1; }));
    EXPECT_EQ(m_host.findChild<Gauge*>()->width(), 300);
}

TEST_F(HostViewTest, PagesOfAnotherOriginGetNoControl)
{
    const auto gauge = LoadGauge();
    const http::Listener stranger({}, ServePage);
    Load(UrlOf(stranger));
    EXPECT_TRUE(WaitUntil([&] { return !gauge; }));

    EXPECT_EQ(Run("typeof gauge.Raise"), "undefined");
    // Asks for a control with a hand-made message. That nothing happens cannot be awaited, so the
    // script gives the host 300 ms to do it wrongly.
    Run(R"((dispatchEvent(new CustomEvent("vellum-to-host", {detail:
            '{"action":"create","handle":1,"classId":"0f6d2a11-52b7-4c1e-9d3a-7e84b5c09a62"}'})),
          new Promise(later => setTimeout(later, 300))))");
    EXPECT_FALSE(m_host.findChild<Gauge*>());
}

TEST_F(HostViewTest, NoControlStaysOverWhateverReplacesItsPage)
{
    const http::Listener stranger({}, ServePage);
    // In turn: a redirect to another origin, an error without a body, a picture, a sandboxed page,
    // a blank page and one that never finishes loading.
    for (const auto& url :
         {UrlOf(m_server, "/to/" + stranger.Address().ToText()), UrlOf(m_server, "/silent"),
          UrlOf(stranger, "/picture"), UrlOf(stranger, "/sandbox"), QUrl("about:blank"), UrlOf(stranger, "/busy")}) {
        const auto gauge = LoadGauge();
        // Sent without waiting for a result, since the page may be gone before it could give one.
        m_host.View().page()->runJavaScript("location = '" + url.toString() + "'");
        EXPECT_TRUE(WaitUntil([&] { return !gauge; })) << url.toString();
        EXPECT_FALSE(m_host.findChild<Gauge*>()) << url.toString();
    }
}

TEST_F(HostViewTest, AControlLivesAsLongAsItsDocumentAndHistoryBringsANewOne)
{
    const auto gauge = LoadGauge();
    // None of these replaces the document: a fragment, a pushed history entry, a download and a
    // scheme that nothing handles.
    for (const QString stay : {"location.hash = 'further'", "history.pushState(0, '', '/?other')",
                               "location = '/download'", "location = 'nothing:here'"}) {
        Run("(" + stay + ", new Promise(later => setTimeout(later, 300)))");
        EXPECT_EQ(Run("gauge.Level"), "5") << stay;
    }

    const http::Listener stranger({}, ServePage);
    Load(UrlOf(stranger));
    m_host.View().back();
    // The old control must be gone as well as a new one there, or the lookup could find the old
    // one.
    EXPECT_TRUE(WaitUntil([&] { return !gauge && m_host.findChild<Gauge*>(); }));
    EXPECT_EQ(Run("gauge.Caption"), "Flow & level");
}

TEST_F(HostViewTest, FramesGetNoControl)
{
    const http::Listener stranger({}, ServePage);
    // The framed page is the gauge's, from the host's own origin, under an outer page of either
    // origin. The outer page has no object element, so any Gauge found would belong to the frame.
    for (const auto* outer : {&m_server, &stranger}) {
        Load(UrlOf(*outer, "/plain"));
        EXPECT_EQ(
            Run(QString(R"(new Promise(done => document.body.append(Object.assign(document.createElement('iframe'),
                                     {src: '%1', onload: () => setTimeout(done, 300, 'loaded')}))))")
                    .arg(UrlOf(m_server).toString())),
            "loaded");
        EXPECT_FALSE(m_host.findChild<Gauge*>());
    }
}

// Dialogs run loops of their own inside the event loop, so these tests run one, as the viewer does.
void RunLoopUntil(const std::function<bool()>& step)
{
    // Calls the step every 10 ms, also while a dialog is open, since the dialog's nested loop
    // serves the timer too. Quitting ends only this outer loop, and exec cannot return before the
    // nested ones have, so after the deadline open dialogs are closed first.
    QEventLoop loop;
    QTimer timer;
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* dialog = QApplication::activeModalWidget(); dialog && deadline.hasExpired())
            dialog->close();
        else if (step() || deadline.hasExpired())
            loop.quit();
    });
    timer.start(10);
    loop.exec();
    EXPECT_FALSE(deadline.hasExpired());
}

TEST_F(HostViewTest, CallsWaitWhileADialogIsOpen)
{
    const auto gauge = LoadGauge();
    QSignalSpy changes(gauge, &Gauge::Changed);
    m_host.View().page()->runJavaScript("gauge.AskTwice(); gauge.Raise(1)");

    // Each box stays open for 20 ticks, about 200 ms, which gives the second call time to overtake
    // the first if it were not held back.
    int turns = 0;
    RunLoopUntil([&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()); box && ++turns % 20 == 0)
            box->accept();
        return changes.size() == 2;
    });
    ASSERT_EQ(changes.size(), 2);
    // 5 + 100, then + 1. Had Raise(1) run during a dialog, the first change would have been 6.
    EXPECT_EQ(changes[0][0], 105);
    EXPECT_EQ(changes[1][0], 106);
}

TEST_F(HostViewTest, LeavingThePageClosesTheDialogsBeforeItEndsTheControl)
{
    const auto gauge = LoadGauge();
    QSignalSpy changes(gauge, &Gauge::Changed);
    m_host.View().page()->runJavaScript("gauge.AskTwice()");

    bool left = false;
    RunLoopUntil([&] {
        // The exchange lets the page be left just once, at the first box. Nothing here answers a
        // box, so leaving must close them.
        if (QApplication::activeModalWidget() && !std::exchange(left, true))
            m_host.View().page()->runJavaScript("location = '/plain'");
        return !gauge;
    });
    EXPECT_FALSE(gauge);
    // AskTwice ran to its end and raised the level once, so the control was still alive after its
    // dialogs closed.
    EXPECT_EQ(changes.size(), 1);
    EXPECT_FALSE(QApplication::activeModalWidget());
}

TEST_F(HostViewTest, AControlWhoseElementIsRemovedOutlivesItsDialogs)
{
    const auto gauge = LoadGauge();
    QSignalSpy changes(gauge, &Gauge::Changed);
    m_host.View().page()->runJavaScript("gauge.AskTwice()");

    bool removed = false;
    RunLoopUntil([&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The element goes while the first box is open. The boxes are accepted only once the
        // control is hidden, so the rest of AskTwice runs after the removal.
        if (box && !std::exchange(removed, true))
            m_host.View().page()->runJavaScript("gauge.remove()");
        else if (box && !gauge->isVisible())
            box->accept();
        return !gauge;
    });
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(HostViewTest, APageThatGoesLeavesTheDialogsOfAnotherWindowOpen)
{
    const auto gauge = LoadGauge();
    ASSERT_TRUE(WaitUntil([&] { return gauge->isVisible(); }));
    QWidget otherWindow;
    otherWindow.show();

    // Starts as an answer that the test does not expect, so that it shows whether the box was
    // really answered.
    auto answer = PromptAnswer::No;
    // ShowMessageBox returns only when answered, so it is started from within the loop that the
    // step below runs in.
    QTimer::singleShot(0, [&] {
        m_host.View().page()->runJavaScript("location = '/plain'");
        answer = ShowMessageBox(&otherWindow, "Save?", {}, PromptIcon::Question, PromptButtons::OkCancel);
    });
    int turns = 0;
    RunLoopUntil([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Waits another 20 ticks after the control is hidden, so that a box closed wrongly by the
        // leaving page would be gone before the click.
        if (box && !gauge->isVisible() && ++turns == 20)
            box->defaultButton()->click();
        return !gauge;
    });
    EXPECT_EQ(answer, PromptAnswer::Ok);
}

TEST_F(HostViewTest, APageWhoseControlWouldLoseSomethingIsLeftOnlyWhenTheUserAgrees)
{
    const http::Listener stranger({}, ServePage);
    const auto script = [this](const QString& code) { return [this, code] { Run(code); }; };
    const auto clickLink = [this] {
        const auto centre = Run("(box => [box.x + box.width / 2, box.y + box.height / "
                                "2].map(Math.round))(onward.getBoundingClientRect())")
                                .split(',');
        // A real click in the page's own coordinates, sent to the focus proxy because that widget
        // takes the view's input.
        QTest::mouseClick(m_host.View().focusProxy(), Qt::LeftButton, {}, QPoint(centre[0].toInt(), centre[1].toInt()));
    };
    // From the gauge's page, which always comes after /plain.
    const std::tuple<const char*, std::function<void()>, QUrl> ways[] = {
        {"a link", clickLink, UrlOf(m_server, "/plain")},
        {"script", script("location = '/plain?by=script'"), UrlOf(m_server, "/plain?by=script")},
        {"a form", script("(form => (document.body.append(form), form.submit()))(document.createElement('form'))"),
         UrlOf(m_server, "/?")},
        {"another origin", script("location = '" + UrlOf(stranger).toString() + "'"), UrlOf(stranger)},
        {"the view's history", [this] { m_host.View().back(); }, UrlOf(m_server, "/plain")},
        {"script's history", script("history.back()"), UrlOf(m_server, "/plain")},
        {"the view's reload", [this] { m_host.View().reload(); }, UrlOf(m_server)},
        {"script's reload", script("location.reload()"), UrlOf(m_server)},
    };

    ScriptedPrompts prompts;
    QList<QUrl> loaded;
    QObject::connect(m_host.View().page(), &QWebEnginePage::loadingChanged, [&](const QWebEngineLoadingInfo& load) {
        // Only loads that succeeded are noted, so that each way out can be checked to end in
        // exactly one, at its destination.
        if (load.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            loaded << load.url();
    });
    for (const auto& [way, leave, destination] : ways) {
        // Puts an entry before the gauge's page, which the two ways back through the history need.
        Load(UrlOf(m_server, "/plain"));
        const auto gauge = LoadGauge();
        ASSERT_TRUE(gauge && WaitUntil([&] { return gauge->isVisible(); })) << way;
        gauge->SetUnsaved(true);
        // The mark is lost if the document is replaced, even by the same address, so it tells
        // staying from reloading.
        Run("window.stayed = 'here'");
        loaded.clear();

        prompts.Answer(PromptAnswer::No);
        leave();
        ASSERT_TRUE(WaitUntil([&] { return prompts.Asked().size() == 1; })) << way;
        // After a No both the document and its control must still work: the level goes from 5 to
        // 6.
        EXPECT_EQ(Run("(gauge.Raise(), window.stayed)"), "here") << way;
        EXPECT_TRUE(gauge && gauge->isVisible() && gauge->Level() == 6) << way;

        // The same way is tried again, which shows that a refusal does not block later attempts
        // and that each attempt asks anew.
        prompts.Answer(PromptAnswer::Yes);
        leave();
        EXPECT_TRUE(WaitUntil([&] { return !gauge && !loaded.isEmpty(); })) << way;
        EXPECT_EQ(loaded, QList{destination}) << way;
        EXPECT_EQ(prompts.Texts(), QStringList({"Leave?", "Leave?"})) << way;
        prompts.Forget();
    }
}

TEST_F(HostViewTest, GoingThroughTheHistoryReachesTheEntryItAimedAtThoughAnEarlierHasItsAddress)
{
    // Makes three entries: /plain at 0, the gauge's page at 1 and /plain again at 2.
    Load(UrlOf(m_server, "/plain"));
    const auto first = LoadGauge();
    Load(UrlOf(m_server, "/plain"));
    // The first control must be gone, or the lookup after going back could return it.
    ASSERT_TRUE(WaitUntil([&] { return !first; }));
    m_host.View().back();
    QPointer<Gauge> gauge;
    ASSERT_TRUE(WaitUntil([&] { return (gauge = m_host.findChild<Gauge*>()) && gauge->isVisible(); }));
    gauge->SetUnsaved(true);

    ScriptedPrompts prompts;
    prompts.Answer(PromptAnswer::Yes);
    m_host.View().forward();
    // The address alone would fit entry 0 too, so the index is what proves that forward went to
    // entry 2.
    EXPECT_TRUE(WaitUntil([&] { return !gauge && m_host.View().history()->currentItemIndex() == 2; }));
}

TEST_F(HostViewTest, APageLeftWhileItsControlHasADialogOpenAsksOnceTheDialogIsAnswered)
{
    const auto gauge = LoadGauge();
    gauge->SetUnsaved(true);
    QSignalSpy changes(gauge, &Gauge::Changed);
    m_host.View().page()->runJavaScript("gauge.AskTwice()");

    QStringList asked;
    RunLoopUntil([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The step runs many times while one box is open, so a box counts as new only if its text
        // differs from the last.
        if (box && (asked.isEmpty() || asked.back() != box->text())) {
            asked << box->text();
            // The page is left while the first box is open, yet "Leave?" must come after "Second",
            // when AskTwice has returned.
            if (asked.size() == 1)
                m_host.View().page()->runJavaScript("location = '/plain'");
            EXPECT_TRUE(gauge && gauge->isVisible()) << box->text();
            box->button(box->text() == "Leave?" ? QMessageBox::Yes : QMessageBox::Ok)->click();
        }
        return !gauge;
    });
    EXPECT_EQ(asked, QStringList({"First", "Second", "Leave?"}));
    EXPECT_EQ(changes.size(), 1);
}

// A 404 with a body is an answer and shows as a page; only a failed connection emits PageLost.
TEST_F(HostViewTest, OnlyAServerThatGivesNoAnswerLosesThePage)
{
    QSignalSpy lost(&m_host, &HostView::PageLost);
    Load(UrlOf(m_server, "/missing"));
    EXPECT_EQ(Run("document.body.innerText.trim()"), "Not here");
    EXPECT_TRUE(lost.isEmpty());

    const auto gauge = LoadGauge();
    // The listener is a temporary that ends with this statement, so the address points to a port
    // where nothing listens any more.
    const auto closedPort = UrlOf(http::Listener({}, ServePage));
    Load(closedPort);
    EXPECT_TRUE(WaitUntil([&] { return !gauge && !lost.isEmpty(); }));
}

} // namespace
