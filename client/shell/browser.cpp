/*
 * Lays the tree, a splitter and the display side by side and wires them together. Attributes and
 * items opened in the tree are added to the display, and the display's maximise and restore
 * signals hide or show the tree. Connect makes a connection, and ShareConnection hands it to both
 * children and passes its errors on as this control's own. The splitter's position is held as a
 * share of the width, which LayOut turns into pixels. Many other methods just forward to the tree
 * or the display.
 */
#include "client/shell/browser.h"

#include "client/shell/display.h"
#include "client/tree/tree.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/splitter_band.h"

#include <algorithm>

namespace vellum::client {

Browser::Browser(QWidget* parent)
    : Control(parent)
    , ctlBrowserTree(new Tree(this))
    , m_splitter(new SplitterBand(Qt::Horizontal, this))
    , ctlBrowserDisplay(new Display(this))
{
    SetUpTree();
    connect(ctlBrowserDisplay, &Display::OnMaximise, this, [this] { SetFullScreen(true); });
    connect(ctlBrowserDisplay, &Display::OnRestore, this, [this] { SetFullScreen(false); });
    connect(m_splitter, &SplitterBand::Dragged, this, [this](int x) {
        // The outer max has the last word when the control is narrower than the splitter and the
        // upper limit turns negative. Dragging to 250 in a width of 1000 stores 0.25.
        m_splitRatio = std::max(std::min(x, width() - SplitterThickness), 0) / static_cast<double>(width());
        LayOut();
    });
}

// Without this, an error signalled while the children are being destroyed would run the lambda of
// ShareConnection on a half-destroyed Browser.
Browser::~Browser()
{
    // The children hold on to the connection for longer than this part of the object lives.
    if (m_oQRXClient)
        m_oQRXClient->disconnect(this);
}

void Browser::SetUpTree()
{
    // The tree's stored defaults are the look that we want: titled "Folders", etched, with its menu and dragging.
    ctlBrowserTree->ReadProperties({});

    connect(ctlBrowserTree, &Tree::AttributeOpen, this, [this](const QRXAttributePtr& attribute) {
        // Lives until the lambda returns, so it spans the whole call to the display.
        const BusyPointer busy;
        ctlBrowserDisplay->AddAttribute(attribute);
    });
    connect(ctlBrowserTree, &Tree::ItemOpen, this, [this](const QRXItemPtr& item) {
        const BusyPointer busy;
        ctlBrowserDisplay->AddFavouriteItem(item);
    });
}

void Browser::ReadProperties(const PropertyBag& bag)
{
    // An empty title leaves the tree with the one it has.
    if (const auto title = bag.ReadText("RootTitle"); !title.isEmpty())
        SetRootNodeTitle(title);
    // The split is not among the properties written below, so reading them puts it back to the
    // default.
    m_splitRatio = DefaultSplitRatio;
    LayOut();
}

void Browser::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty("RootTitle", RootNodeTitle());
}

bool Browser::WouldAskBeforeLeaving() const
{
    return ctlBrowserDisplay->WouldAskBeforeLeaving();
}

bool Browser::AskBeforeLeaving()
{
    return ctlBrowserDisplay->AskBeforeLeaving();
}

QString Browser::RootNodeTitle() const
{
    return ctlBrowserTree->RootTitle();
}

void Browser::SetRootNodeTitle(const QString& title)
{
    ctlBrowserTree->SetRootTitle(title);
}

bool Browser::UseHTTP() const
{
    return !m_oQRXClient || m_oQRXClient->UseHTTP();
}

// Works as a toggle: a call while connected disconnects, ignores its arguments and returns Empty.
// Otherwise the result is a Boolean for success, or Empty when the connection object could not be
// made. After a failed attempt the new connection is kept, and the next call replaces it unless it
// reports Connected.
Variant Browser::Connect(const QString& connectionString, const QString& serverName, bool useHttp, int internetTimeOut)
{
    if (m_oQRXClient && m_oQRXClient->State() == ConnectionState::Connected) {
        m_oQRXClient->Disconnect();
        return {};
    }

    const auto connection = OrNothing([] { return std::make_shared<QRXConnection>(); });
    if (!connection) {
        emit Error(lmrInitialisationError, "Cannot create QRXClient.QRXConnection object.");
        return {};
    }
    connection->SetUseHTTP(useHttp);
    connection->SetConnectFlag(true);
    // Comes before the attempt, so that errors signalled during it are passed on and both children
    // already hold the connection.
    ShareConnection(connection);

    bool connected = false;
    // If the attempt raises, `connected` stays false, and the caller gets that as well as the
    // signal.
    const auto error = Attempt([&] { connected = connection->Connect(connectionString, serverName, internetTimeOut); });
    if (error)
        emit Error(lmrConnectionError, QString("%1 (%2)").arg(error->Source(), error->Description()));
    return connected;
}

void Browser::ShareConnection(QRXConnectionPtr connection)
{
    // Others may still hold the old connection; once cut off here, its errors no longer reach this
    // control.
    if (m_oQRXClient)
        m_oQRXClient->disconnect(this);
    m_oQRXClient = std::move(connection);
    connect(m_oQRXClient.get(), &QRXConnection::Error, this,
            [this](qint32 /*number*/, const QString& description, const QString& source) {
                emit Error(lmrInternalError, QString("%1 (%2)").arg(description, source));
            });
    ctlBrowserTree->SetQRXClientConnection(m_oQRXClient);
    ctlBrowserDisplay->SetQRXClientConnection(m_oQRXClient);
}

bool Browser::AddAttributeByID(int attributeId, int parentItemId)
{
    return ctlBrowserDisplay->AddAttributeByID(attributeId, parentItemId);
}

void Browser::MaximiseSlot(int index)
{
    ctlBrowserDisplay->MaximiseSlot(index);
}

void Browser::RestoreSlot(int index)
{
    ctlBrowserDisplay->RestoreSlot(index);
}

bool Browser::SlotsAreMaximised() const
{
    return ctlBrowserDisplay->SlotsAreMaximised();
}

bool Browser::SlotsAreRestored() const
{
    return ctlBrowserDisplay->SlotsAreRestored();
}

bool Browser::BrowserTreeIsVisible() const
{
    // Asks about the tree relative to the browser, so the answer does not depend on whether the
    // browser itself is on the screen.
    return ctlBrowserTree->isVisibleTo(this);
}

bool Browser::ItemSummaryIsVisible() const
{
    return ctlBrowserDisplay->ItemSummaryIsVisible();
}

bool Browser::DisplayToolbarIsVisible() const
{
    return ctlBrowserDisplay->DisplayToolbarIsVisible();
}

bool Browser::ItemSelectIsVisible() const
{
    return ctlBrowserDisplay->ItemSelectIsVisible();
}

void Browser::SetFullScreen(bool fullScreen)
{
    m_fullScreen = fullScreen;
    ctlBrowserTree->setVisible(!fullScreen);
    m_splitter->setVisible(!fullScreen);
    // Done before the signals, so that whoever receives them finds the new geometry.
    LayOut();
    if (fullScreen)
        emit OnMaximise();
    else
        emit OnRestore();
}

void Browser::resizeEvent(QResizeEvent* /*event*/)
{
    LayOut();
}

void Browser::LayOut()
{
    const int splitterLeft = qRound(width() * m_splitRatio);
    const int displayLeft = m_fullScreen ? 0 : splitterLeft + SplitterThickness;
    // The tree and the splitter get their places even while full screen hides them, so they are
    // right when shown again.
    ctlBrowserTree->setGeometry(0, 0, splitterLeft, height());
    m_splitter->setGeometry(splitterLeft, 0, SplitterThickness, height());
    // The width stops at 0 when the tree and the splitter leave no room.
    ctlBrowserDisplay->setGeometry(displayLeft, 0, std::max(width() - displayLeft, 0), height());
}

} // namespace vellum::client
