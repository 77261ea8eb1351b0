#include "client/shell/selftest/live_tests.h"

#include "client/shell/selftest/component_test.h"
#include "client/shell/selftest/frm_browse.h"
#include "platform/core/computer_name.h"
#include "platform/core/error.h"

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

// In the words that the Browser gives its page, so that one cause reads alike in every test that it fails.
Error ConnectionFailure(const QString& description)
{
    return Error(ErrorCode::Internal, "Connect", description);
}

bool ShowTestAttribute(frmBrowse& form)
{
    form.show();
    if (!form.Connect(TestConnectionString(), ComputerName(), false)) {
        if (!form.ConnectionError().isEmpty())
            throw ConnectionFailure(form.ConnectionError());
        return false;
    }
    return form.AddAttributeByID(TestAttributeID, TestItemID);
}

bool SurroundingsAre(const frmBrowse& form, bool visible)
{
    return form.ItemSummaryIsVisible() == visible && form.DisplayToolbarIsVisible() == visible
        && form.ItemSelectIsVisible() == visible && form.BrowserTreeIsVisible() == visible
        && form.IsSlotFullScreen() != visible;
}

// Nothing when a step failed: a request that failed leaves an empty list, whose count would prove nothing.
std::optional<int> AddAndCountRows(Display& display)
{
    if (!display.AddAttributeByID(TestAttributeID, TestItemID) || !display.TestRefreshDisplayData())
        return std::nullopt;
    return display.TestGetDisplayCount();
}

} // namespace

bool TestLMRMaximiseSlot()
{
    frmBrowse form;
    if (!ShowTestAttribute(form))
        return false;
    form.MaximiseSlot(TestSlot);
    return form.SlotsAreMaximised() && SurroundingsAre(form, false);
}

bool TestLMRRestoreSlot()
{
    frmBrowse form;
    if (!ShowTestAttribute(form))
        return false;
    form.MaximiseSlot(TestSlot);
    form.RestoreSlot(TestSlot);
    return form.SlotsAreRestored() && SurroundingsAre(form, true);
}

bool TestRefreshRecordsetAfterRemove()
{
    const auto connection = std::make_shared<QRXConnection>();
    connection->SetUseHTTP(false);
    bool connected = false;
    const auto failure = Attempt(
        [&] { connected = connection->Connect(TestConnectionString(), ComputerName(), Browser::DefaultTimeOut); });
    if (failure)
        throw ConnectionFailure(QString("%1 (%2)").arg(failure->Source(), failure->Description()));
    if (!connected)
        return false;
    const auto disconnect = qScopeGuard([&] { connection->Disconnect(); });

    frmBrowse form;
    form.Display1.SetQRXClientConnection(connection);
    const auto firstCount = AddAndCountRows(form.Display1);
    return firstCount && form.Display1.RemoveAttribute(TestAttributeID) && AddAndCountRows(form.Display1) == firstCount;
}

} // namespace vellum::client
