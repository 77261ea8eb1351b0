// The display element of one open favourite: a toolbar over a stack of slots that show the favourite's data.
#pragma once

#include "archive/client/fwd.h"
#include "platform/core/collection.h"

#include <QWidget>

namespace vellum::client {

class LMRAttribDspBag;
class Summary;

class LMRTramelDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit LMRTramelDisplay(QWidget* parent = nullptr);

    QRXConnectionPtr QRXClientConnection() const;
    void SetQRXClientConnection(QRXConnectionPtr connection);

    // The favourite's own collection, which the element reads and never changes. Set it again after adding to it.
    CollectionPtr<std::shared_ptr<LMRAttribDspBag>> Attributes() const;
    void SetAttributes(CollectionPtr<std::shared_ptr<LMRAttribDspBag>> attributes);

    void SetLinkedSummary(Summary* summary);

    void Refresh();
    // Requests and draws the data of every shown kind. False when a request failed and the user gave up.
    bool RefreshData();

    void ShowDefaultSlots();
    void ShowSlot(int attributeId);
    // Call it after the attribute's bag has been marked deleted.
    void RemoveAttribute(int attributeId);

    // The rows in the list of the first report, link or record-set slot. Raises when there is no such slot.
    int DisplayCount() const;

    // These two raise when there is no such slot.
    void MaximiseSlot(int index);
    void RestoreSlot(int index);
    // Both are false while no slot is visible.
    bool SlotsAreMaximised() const;
    bool SlotsAreRestored() const;

signals:
    // New statistics stand in the bags' display properties.
    void PropertiesChanged();
    // The user wants the favourite closed. Delete the element with deleteLater().
    void Hide();
    void OnMaximise();
    void OnRestore();
};

} // namespace vellum::client
