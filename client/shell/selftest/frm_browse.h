// The window in which the self-test drives a Browser, or a Display by itself.
#pragma once

#include "client/shell/browser.h"
#include "client/shell/display.h"

#include <QHBoxLayout>

namespace vellum::client {

// The Browser is private and reached through the forwarding methods, which use calls that page
// script has too. Display1 is public, so that a test can give it a connection of its own and leave
// the Browser unconnected.
class frmBrowse : public QWidget
{
public:
    frmBrowse()
    {
        setWindowTitle("Vellum self-test");
        auto* layout = new QHBoxLayout(this);
        // The layout makes this window the parent of both widgets, although they are members. That
        // works because members are destroyed before the QWidget base, and so leave its list of
        // children before it deletes what remains there.
        layout->addWidget(&ctlBrowser, 2);
        layout->addWidget(&Display1, 1);
        resize(1200, 700);
        // Connect returns only success or failure, so the reason is caught from the signal. Errors
        // of other kinds are passed over.
        connect(&ctlBrowser, &Browser::Error, this, [this](LumoraErrors errConst, const QString& description) {
            if (errConst == lmrConnectionError)
                m_connectionError = description;
        });
    }

    bool Connect(const QString& connectionString, const QString& serverName, bool useHttp)
    {
        // Cleared first, so that the text of an earlier attempt is not taken for the cause of this
        // one.
        m_connectionError.clear();
        return ctlBrowser.Connect(connectionString, serverName, useHttp).ToBoolean();
    }

    // Why the last Connect failed, as the Browser told its page; empty when it did not say.
    const QString& ConnectionError() const { return m_connectionError; }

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
    QString m_connectionError;
};

} // namespace vellum::client
