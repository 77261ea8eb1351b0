// The public classes: the Browser, the self-test, and what script can do with them.
#include "client/shell/browser.h"
#include "client/shell/class_ids.h"
#include "client/shell/selftest/component_test.h"
#include "client/tree/tree.h"
#include "platform/core/event_log.h"
#include "platform/host/control_library.h"
#include "platform/host/script_binding.h"
#include "platform/ui/splitter_band.h"
#include "platform/ui/tree_view.h"
#include "tests/client/shell/shell_fixture.h"

#include <QSignalSpy>

using namespace vellum;
using namespace vellum::client;
using namespace vellum::sample;
using namespace vellum::test;

namespace {

// Shows a browser of 1000 by 600 next to an archive of its own. Members are destroyed in reverse
// order, so the spy goes before the browser it watches, and the browser before the prompts and the
// archive.
class BrowserTest : public testing::Test
{
protected:
    BrowserTest()
    {
        m_browser.resize(1000, 600);
        ShowAndActivate(m_browser);
    }

    // The call works as a switch: made while connected, it disconnects and returns an empty
    // Variant, so tests must keep count of their calls.
    Variant Connect() { return m_browser.Connect(TestArchive::ConnectionString(), m_archive.ServerName()); }
    Tree& ItsTree() const { return *m_browser.findChild<Tree*>(); }
    client::Display& ItsDisplay() const { return *m_browser.findChild<client::Display*>(); }

    TestArchive m_archive;
    ScriptedPrompts m_prompts;
    Browser m_browser;
    QSignalSpy m_errors{&m_browser, &Browser::Error};
};

TEST_F(BrowserTest, ConnectConnectsThenDisconnectsThenStartsAfresh)
{
    EXPECT_TRUE(m_browser.UseHTTP());
    EXPECT_EQ(Connect(), Variant(true));
    // Kept to tell the later connection from this one, and to signal from it after it was
    // replaced.
    const auto first = ItsTree().QRXClientConnection();
    EXPECT_EQ(ItsDisplay().QRXClientConnection(), first);
    EXPECT_TRUE(first->ConnectFlag());

    EXPECT_TRUE(Connect().IsEmpty());
    EXPECT_EQ(first->State(), ConnectionState::Disconnected);

    EXPECT_EQ(m_browser.Connect(TestArchive::ConnectionString(), "localhost", false), Variant(true));
    EXPECT_FALSE(m_browser.UseHTTP());
    EXPECT_NE(ItsTree().QRXClientConnection(), first);
    EXPECT_EQ(ItsDisplay().QRXClientConnection(), ItsTree().QRXClientConnection());
    // The browser must have stopped listening to the old connection, or the page would get errors
    // from one it has left.
    emit first->Error(1, "Of a connection that was replaced", "Test");
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(BrowserTest, FailuresReachThePageAsErrorEvents)
{
    // Takes the error out of the spy, so that none is read twice; -1 means that none came.
    const auto lastCode = [&] { return m_errors.isEmpty() ? -1 : m_errors.takeLast()[0].toInt(); };
    // A wrong password and a connection string spoilt at its start both give false and an event,
    // not an exception.
    for (const QString& refused : {QString("LMWTesting,engineer,0,wrong"), "No" + TestArchive::ConnectionString()}) {
        EXPECT_EQ(m_browser.Connect(refused, m_archive.ServerName()), Variant(false));
        EXPECT_EQ(lastCode(), lmrConnectionError) << refused;
    }

    ASSERT_EQ(Connect(), Variant(true));
    emit ItsTree().QRXClientConnection()->Error(1, "It broke", "Archive");
    // The text is read first because lastCode removes the event. The source follows the text in
    // brackets, and the connection's own code 1 gives way to lmrInternalError.
    EXPECT_EQ(m_errors.last()[1], "It broke (Archive)");
    EXPECT_EQ(lastCode(), lmrInternalError);

    // This call disconnects; only then does the next one try to reach the stopped archive.
    Connect();
    m_archive.Stop();
    EXPECT_EQ(Connect(), Variant(false));
    EXPECT_EQ(lastCode(), lmrConnectionError);
}

TEST_F(BrowserTest, WhatIsOpenedInTheTreeGoesToTheDisplay)
{
    Connect();
    auto& nodes = ItsTree().View();
    // ITEM1 is opened before ITEM10, which lies inside it, and the result of Find is used without
    // a check.
    for (const char* group : {"ITEM3", "ITEM1", "ITEM10"})
        nodes.Find(group)->SetExpanded(true);
    DoubleClickNode(nodes, "ITEM30");
    DoubleClickNode(nodes, "ATTR4");
    EXPECT_EQ(ItsDisplay().findChild<QTabBar*>()->tabText(0), "Shift Overview");
    EXPECT_EQ(ItsDisplay().findChild<KeyedList*>("lvAttributes")->SelectedRow()->Key(), "ATTR4");
}

TEST_F(BrowserTest, TheTreeKeepsItsShareAndMakesWayForAMaximisedSlot)
{
    // The tree starts with a quarter of the width: 250, then 4 for the splitter, which leaves 746
    // of 1000.
    EXPECT_EQ(ItsDisplay().geometry(), QRect(254, 0, 746, 600));
    // Direct children only, because the display has a splitter of its own.
    auto& splitter = *m_browser.findChild<SplitterBand*>(QString(), Qt::FindDirectChildrenOnly);
    const std::pair<int, int> drags[] = {{1200, 996}, {-50, 0}, {400, 400}};
    for (const auto& [to, expected] : drags) {
        // The target is turned into the splitter's own coordinates, read afresh since each drag
        // moves it. It stops at 0 and at 996, where its 4 pixels still fit.
        DragMouse(splitter, {0, 50}, {to - splitter.x(), 50});
        EXPECT_EQ(ItsDisplay().x(), expected + 4);
    }
    m_browser.resize(500, 600);
    // The last drag gave the tree 400 of 1000, and it keeps that share: 200 of 500.
    EXPECT_EQ(ItsTree().geometry(), QRect(0, 0, 200, 600));

    const QSignalSpy maximised(&m_browser, &Browser::OnMaximise);
    const QSignalSpy restored(&m_browser, &Browser::OnRestore);
    Connect();
    m_browser.AddAttributeByID(SteamFlowTrend, BoilerHouse);
    m_browser.MaximiseSlot(0);
    EXPECT_EQ(ItsDisplay().geometry(), m_browser.rect());
    m_browser.RestoreSlot(0);
    EXPECT_EQ(ItsDisplay().x(), 204);
    EXPECT_EQ(maximised.size(), 1);
    EXPECT_EQ(restored.size(), 1);
}

TEST_F(BrowserTest, StoresTheRootTitleAndIgnoresAnEmptyOne)
{
    PropertyBag stored;
    // Reading from an empty bag must not blank the title.
    m_browser.ReadProperties(stored);
    EXPECT_EQ(m_browser.RootNodeTitle(), "Vellum Server");
    m_browser.SetRootNodeTitle("North plant");
    m_browser.WriteProperties(stored);

    Browser other;
    other.ReadProperties(stored);
    EXPECT_EQ(other.RootNodeTitle(), "North plant");
}

// Gives one character for each row, in row order, so that a failed comparison shows which rows
// differ.
QString Outcomes(const Recordset& results)
{
    QString outcomes;
    for (int row = 0; row < results.RecordCount(); ++row)
        outcomes += results.Value(row, results.IndexOf("Succeeded")).ToBoolean() ? '+' : '-';
    return outcomes;
}

TEST(SelfTest, OnlyTheLastThreeRowsNeedTheArchive)
{
    TestArchive archive;
    // The self-test gets its connection string through the environment, which outlasts a test, so
    // each test sets it before RunTests.
    qputenv(ComponentTest::ConnectionStringSetting, TestArchive::ConnectionString("QRXSysAdmin").toUtf8());
    const auto results = ComponentTest().RunTests();
    EXPECT_EQ(Outcomes(*results), "+++++++++++++++");
    EXPECT_EQ(results->Value(3, 1), Variant("Test Get_ICON_ID with IconID=0, DataFormat=MultiValue; returns [Empty]"));

    archive.Stop();
    EXPECT_EQ(Outcomes(*ComponentTest().RunTests()), "++++++++++++---");
}

TEST(SelfTest, TellsOnceWhyItCouldNotConnect)
{
    TestArchive archive;
    QStringList told;
    // The handler writes to told by reference, so told is declared first and outlives it.
    const EventLogRedirect events([&](const LogEvent& event) {
        told << QString("%1|%2|%3").arg(event.source).arg(int(event.type)).arg(event.text);
    });
    const auto run = [&](const QString& connectionString) {
        qputenv(ComponentTest::ConnectionStringSetting, connectionString.toUtf8());
        told.clear();
        return Outcomes(*ComponentTest().RunTests());
    };

    EXPECT_EQ(run(TestArchive::ConnectionString("QRXSysAdmin")), "+++++++++++++++");
    EXPECT_EQ(told, QStringList());
    EXPECT_EQ(run("LMWTesting,QRXSysAdmin,0,wrong"), "++++++++++++---");
    // Three rows failed but only one event was logged. Its text gives the reason: a refused login
    // here, an unreachable archive further down.
    EXPECT_EQ(told, QStringList("Vellum.Client.Web|1|TestLMRMaximiseSlot: Vellum archive (The user name or the "
                                "password is wrong.)"));

    archive.Stop();
    EXPECT_EQ(run(TestArchive::ConnectionString("QRXSysAdmin")), "++++++++++++---");
    EXPECT_EQ(told, QStringList("Vellum.Client.Web|1|TestLMRMaximiseSlot: Vellum archive (The archive at http://"
                                + archive.ServerName() + " cannot be reached.)"));
}

TEST(SelfTest, ARecordSetThatCannotBeReadFailsItsRow)
{
    TestArchive archive;
    qputenv(ComponentTest::ConnectionStringSetting, TestArchive::ConnectionString("QRXSysAdmin").toUtf8());
    // Connecting still works without this table, so just the last row fails and not the last
    // three.
    archive.Execute("DROP TABLE records_batches");
    // Ignore lets the refresh go on, but what it was to read still did not come.
    for (const auto answer : {PromptAnswer::Abort, PromptAnswer::Ignore}) {
        // Fresh prompts for each answer keep the count of one below from adding up over both runs.
        ScriptedPrompts prompts;
        prompts.Answer(answer);
        EXPECT_EQ(Outcomes(*ComponentTest().RunTests()), "++++++++++++++-") << int(answer);
        EXPECT_EQ(prompts.Asked().size(), 1U) << int(answer);
        EXPECT_TRUE(prompts.Last().text.contains("The archive has no record table for 'Batch Log'."))
            << prompts.Last().text;
    }
}

TEST(PublicClasses, ScriptConnectsATreeAndKeepsAnItemThatItHandsOut)
{
    const TestArchive archive;
    const auto create = [](const QUuid& id) { return FindPublicClass(*VellumPublicClasses(), id).create(nullptr); };
    const auto tree = create(TreeClassID);
    const auto connection = create(QRXConnectionClassID).object;
    const auto bag = create(LMRPropBagClassID).object;
    // Filled by the handlers joined below when the tree raises ItemClick, so it has to be there
    // before them.
    ScriptValue clicked;
    for (const auto& join : tree.object.type->events) {
        join(tree.object.target.get(), [&](const QString& event, const ScriptArguments& arguments) {
            if (event == "ItemClick")
                clicked = arguments.front();
        });
    }

    // A script value can carry an object beside its plain value; an object of the wrong class is
    // refused as soon as it is set.
    EXPECT_TRUE(Raises(ErrorCode::TypeMismatch, [&] { tree.object.Set("QRXClientConnection", {{}, bag}); }));
    // The tree is given the connection before that connects, and has its nodes to click once it
    // has.
    tree.object.Set("QRXClientConnection", {{}, connection});
    connection.Call("Connect", {{TestArchive::ConnectionString()}, {archive.ServerName()}});
    tree.widget->resize(300, 400);
    ShowAndActivate(*tree.widget);
    ClickNode(*tree.widget->findChild<TreeView*>(), "ITEM1");

    // The bag holds the item as an object under a name of the script's choosing, so its members
    // can still be called.
    bag.Set("Favourite", clicked);
    EXPECT_EQ(bag.Call("Favourite").object.Call("Name").plain, Variant("Plant"));
    // Adding Null and asking for an unknown key both give an empty object instead of raising an
    // error.
    EXPECT_FALSE(bag.Call("Add", {{Variant::Null()}}).object.target);
    EXPECT_FALSE(bag.Call("Item", {{"ATTR1"}}).object.target);
}

} // namespace
