// The favourites display: a tab and a display element for each open favourite, over one shared summary.
#pragma once

#include "archive/client/connection.h"
#include "client/shell/display_frame.h"
#include "client/shell/favourite_saving.h"
#include "platform/ui/image_list.h"

namespace vellum::client {

class Display : public DisplayFrame
{
    Q_OBJECT

public:
    explicit Display(QWidget* parent = nullptr);
    ~Display() override;

    const QRXConnectionPtr& QRXClientConnection() const { return m_oQRXClient; }
    void SetQRXClientConnection(QRXConnectionPtr connection);

    // Opens the item as a favourite, or selects its tab.
    bool AddFavouriteItem(const QRXItemPtr& item);
    bool AddFavouriteItemByID(int itemId);
    // Adds to the current favourite, or to a new one when none is open.
    bool AddAttribute(const QRXAttributePtr& attribute);
    bool AddAttributeByID(int attributeId, int itemId);
    bool RemoveAttribute(int attributeId);

    // Whether leaving the page would lose favourites about which closing their tabs asks.
    bool WouldAskBeforeLeaving() const;
    // Asks about each of them as closing its tab does. False, with every favourite left open, when the user cancelled
    // or a save failed.
    bool AskBeforeLeaving();

    // These act on display element 1, whichever tab is current, and raise when there is none.
    void MaximiseSlot(int index);
    void RestoreSlot(int index);
    bool SlotsAreMaximised() const;
    bool SlotsAreRestored() const;
    bool TestRefreshDisplayData(); // false when a request failed, even when the user chose to ignore it
    int TestGetDisplayCount() const;

private:
    void SetUpToolbar();
    void SetUpSummary();
    void tlbDisplay_ButtonClick(const QString& key);

    void NewFavourite();
    OpenFavouritePtr Open(const FavouriteKey& key, const LMRPropBagPtr& bag, const QIcon& icon);
    LMRTramelDisplay* LoadDisplayElement();
    LMRTramelDisplay& FirstElement() const;
    QIcon TabImage(const QRXItem& item);
    void SelectFavouriteTab();
    bool RemoveAttributeFromDisplay(int attributeId);

    bool SaveFavouriteItem(const OpenFavouritePtr& favourite);
    CloseChoice SettleBeforeClosing(const OpenFavouritePtr& favourite);
    void ctlTramelDisplay_Hide();
    void CloseFavouriteTab(const OpenFavouritePtr& favourite);

    bool AcceptsDrop(const QString& text) const;
    bool Drop(const QString& text);

    void m_oQRXClient_ItemDeleted(int itemId);
    void m_oQRXClient_ItemUpdated(int itemId);
    void m_oQRXClient_StateChanged(ConnectionState state);

    ImageList imlTabs;
    QRXConnectionPtr m_oQRXClient;
    int m_iNewCount = 0;
};

} // namespace vellum::client
