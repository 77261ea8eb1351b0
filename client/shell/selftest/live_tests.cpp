#include "client/shell/selftest/live_tests.h"

#include "client/shell/selftest/component_test.h"
#include "client/shell/selftest/frm_browse.h"
#include "platform/core/computer_name.h"

#include <QScopeGuard>

namespace vellum::client {

namespace {

// A record set of the test project, which is shown in the first slot that is made at run time.
constexpr int TestItemID = 14;
constexpr int TestAttributeID = 195;
constexpr int TestSlot = 4;

QString TestConnectionString()
{
    return qEnvironmentVariable(ComponentTest::ConnectionStringSetting);
}

bool ShowTestAttribute(frmBrowse& form)
{
    form.show();
    return form.ctlBrowser.Connect(TestConnectionString(), ComputerName(), false).ToBoolean()
        && form.ctlBrowser.AddAttributeByID(TestAttributeID, TestItemID);
}

bool SurroundingsAre(const Browser& browser, bool visible)
{
    return browser.ItemSummaryIsVisible() == visible && browser.DisplayToolbarIsVisible() == visible
        && browser.ItemSelectIsVisible() == visible && browser.BrowserTreeIsVisible() == visible
        && browser.IsSlotFullScreen() != visible;
}

std::optional<int> AddAndCountRows(Display& display)
{
    if (!display.AddAttributeByID(TestAttributeID, TestItemID))
        return std::nullopt;
    display.TestRefreshDisplayData();
    return display.TestGetDisplayCount();
}

} // namespace

bool TestLMRMaximiseSlot()
{
    frmBrowse form;
    if (!ShowTestAttribute(form))
        return false;
    form.ctlBrowser.MaximiseSlot(TestSlot);
    return form.ctlBrowser.SlotsAreMaximised() && SurroundingsAre(form.ctlBrowser, false);
}

bool TestLMRRestoreSlot()
{
    frmBrowse form;
    if (!ShowTestAttribute(form))
        return false;
    form.ctlBrowser.MaximiseSlot(TestSlot);
    form.ctlBrowser.RestoreSlot(TestSlot);
    return form.ctlBrowser.SlotsAreRestored() && SurroundingsAre(form.ctlBrowser, true);
}

bool TestRefreshRecordsetAfterRemove()
{
    const auto connection = std::make_shared<QRXConnection>();
    connection->SetUseHTTP(false);
    if (!connection->Connect(TestConnectionString(), ComputerName(), Browser::DefaultTimeOut))
        return false;
    const auto disconnect = qScopeGuard([&] { connection->Disconnect(); });

    frmBrowse form;
    form.Display1.SetQRXClientConnection(connection);
    const auto firstCount = AddAndCountRows(form.Display1);
    return firstCount && form.Display1.RemoveAttribute(TestAttributeID) && AddAndCountRows(form.Display1) == firstCount;
}

} // namespace vellum::client
