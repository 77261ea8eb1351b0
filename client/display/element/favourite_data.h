// The data of one favourite on its way from the archive into the slots and into the bags' statistics.
#pragma once

#include "client/display/element/data_requests.h"
#include "client/display/element/snapshot_history.h"

#include <QObject>

namespace vellum::client {

class SlotStack;

class FavouriteData : public QObject
{
    Q_OBJECT

public:
    // Both must last as long as this does.
    FavouriteData(SlotStack& stack, DisplaySettings& settings);

    const QRXConnectionPtr& Connection() const { return m_connection; }
    void SetConnection(QRXConnectionPtr connection) { m_connection = std::move(connection); }

    // Never null.
    const AttributeBagsPtr& Bags() const { return m_bags; }
    void SetBags(AttributeBagsPtr bags);

    // Requests and draws every shown kind. False, with nothing drawn, when a request failed and was not ignored.
    bool RefreshData();
    // Whether a request of the last refresh failed, though the user may have ignored it.
    bool RequestFailed() const { return m_requestFailed; }
    // Takes and draws one more snapshot without troubling the user. Answers how long that took, 0 when it took none.
    std::chrono::milliseconds UpdateSnapshotData();

    // Draws the results in hand again: those of the shown kinds that pass the filter, and all visible record sets.
    void DisplayData(DisplayKind filter);

    void ClearSlotData(const KindInfo& kind);
    void DropSnapshotHistory() { m_history.Clear(); }

signals:
    void PropertiesChanged();

private:
    // The worst outcome of the requests. GivenUp also when this object ended during the error prompt.
    RequestOutcome RequestData(DisplayKind filter, OnFailure onFailure);
    void UpdateUnrequestedAttributes();

    void DisplayTrends();
    void DisplayEvents();
    void DisplaySnapshots();
    void DisplayRecordsets();

    SlotStack& m_stack;
    DisplaySettings& m_settings;
    QRXConnectionPtr m_connection;
    AttributeBagsPtr m_bags = std::make_shared<AttributeBags>();
    DataRequests m_requests;
    SnapshotHistory m_history;
    bool m_refreshing = false;
    bool m_requestFailed = false;
};

} // namespace vellum::client
