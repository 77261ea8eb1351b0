// The window in which the self-test drives a Browser, or a Display by itself.
#pragma once

#include "client/shell/browser.h"
#include "client/shell/display.h"

#include <QHBoxLayout>

namespace vellum::client {

class frmBrowse : public QWidget
{
public:
    frmBrowse()
    {
        setWindowTitle("Vellum self-test");
        auto* layout = new QHBoxLayout(this);
        layout->addWidget(&ctlBrowser, 2);
        layout->addWidget(&Display1, 1);
        resize(1200, 700);
    }

    bool Connect(const QString& connectionString, const QString& serverName, bool useHttp)
    {
        return ctlBrowser.Connect(connectionString, serverName, useHttp).ToBoolean();
    }

    bool AddAttributeByID(int attributeId, int itemId) { return ctlBrowser.AddAttributeByID(attributeId, itemId); }
    void MaximiseSlot(int index) { ctlBrowser.MaximiseSlot(index); }
    void RestoreSlot(int index) { ctlBrowser.RestoreSlot(index); }

    bool SlotsAreMaximised() const { return ctlBrowser.SlotsAreMaximised(); }
    bool SlotsAreRestored() const { return ctlBrowser.SlotsAreRestored(); }
    bool IsSlotFullScreen() const { return ctlBrowser.IsSlotFullScreen(); }
    bool BrowserTreeIsVisible() const { return ctlBrowser.BrowserTreeIsVisible(); }
    bool ItemSummaryIsVisible() const { return ctlBrowser.ItemSummaryIsVisible(); }
    bool DisplayToolbarIsVisible() const { return ctlBrowser.DisplayToolbarIsVisible(); }
    bool ItemSelectIsVisible() const { return ctlBrowser.ItemSelectIsVisible(); }

    Display Display1;

private:
    Browser ctlBrowser;
};

} // namespace vellum::client
