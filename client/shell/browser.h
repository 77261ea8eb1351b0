// The whole client as one control for a page: the server tree beside the favourites display, on one connection.
#pragma once

#include "archive/client/fwd.h"
#include "platform/ui/control.h"

namespace vellum {
class SplitterBand;
}

namespace vellum::client {

class Display;
class Tree;

// The codes of Browser::Error.
enum LumoraErrors : qint32 {
    lmrServerUncontactable = 0, // not raised at present
    lmrInitialisationError = 1, // the connection object cannot be created
    lmrInternalError = 2,       // the connection reported an error
    lmrConnectionError = 3,     // connecting failed
};

class Browser : public Control
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeOut = 30000;

    explicit Browser(QWidget* parent = nullptr);
    ~Browser() override;

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    // About the open favourites, as closing their tabs would.
    bool WouldAskBeforeLeaving() const override;
    bool AskBeforeLeaving() override;

    QString RootNodeTitle() const;
    void SetRootNodeTitle(const QString& title);
    bool UseHTTP() const;

    // Gives whether it connected; failures are raised as Error. On a control that is connected it disconnects instead,
    // and gives Empty.
    Variant Connect(const QString& connectionString, const QString& serverName, bool useHttp = true,
                    int internetTimeOut = DefaultTimeOut);

    bool AddAttributeByID(int attributeId, int parentItemId);

    // These four act on display element 1, and raise when there is none.
    void MaximiseSlot(int index);
    void RestoreSlot(int index);
    bool SlotsAreMaximised() const;
    bool SlotsAreRestored() const;

    bool IsSlotFullScreen() const { return m_fullScreen; }
    bool BrowserTreeIsVisible() const;
    bool ItemSummaryIsVisible() const;
    bool DisplayToolbarIsVisible() const;
    bool ItemSelectIsVisible() const;

signals:
    void Error(vellum::client::LumoraErrors errConst, const QString& description);
    void OnMaximise();
    void OnRestore();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr double DefaultSplitRatio = 0.25;

    void SetUpTree();
    void ShareConnection(QRXConnectionPtr connection);
    void SetFullScreen(bool fullScreen);
    void LayOut();

    Tree* ctlBrowserTree;
    SplitterBand* m_splitter;
    Display* ctlBrowserDisplay;

    QRXConnectionPtr m_oQRXClient;
    double m_splitRatio = DefaultSplitRatio; // the tree's share of the width
    bool m_fullScreen = false;
};

} // namespace vellum::client
