// The display element of one open favourite: a toolbar over a stack of slots that show the favourite's data.
#pragma once

#include "client/display/element/favourite_data.h"
#include "client/display/element/snapshot_timer.h"

#include <QPointer>
#include <QWidget>

namespace vellum::client {

class AttributeMenu;
class CaptionButton;
class DisplayToolbar;
class frmDisplayProps;
class Summary;
enum class SlotControlState;

class LMRTramelDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit LMRTramelDisplay(QWidget* parent = nullptr);

    QRXConnectionPtr QRXClientConnection() const;
    void SetQRXClientConnection(QRXConnectionPtr connection);

    // The favourite's own collection, which the element reads and never changes. Set it again after adding to it.
    AttributeBagsPtr Attributes() const;
    void SetAttributes(AttributeBagsPtr attributes);

    void SetLinkedSummary(Summary* summary);

    void Refresh();
    // Requests and draws the data of every shown kind. False when a request failed and the user gave up.
    bool RefreshData();
    // Whether a request of the last refresh failed, also when the user chose to ignore it.
    bool RequestFailed() const;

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    DisplayToolbar* CreateToolbar();
    void ArrangeSlots();
    int FrameHeight() const;

    void ShowAttribute(const LMRAttribDspBag& bag);
    void ctlSlot_StateChange(SlotControlState state);
    void ctlSlot_Hide(int index);
    void tlbMain_ButtonClick(const QString& key);
    void ShowKind(const KindInfo& kind, bool visible);
    void ChooseChartType(const KindInfo& kind, ChartType type);
    void ShowSettings(int slotIndex);
    void frmConfig_UpdateComplete(const frmDisplayProps& frmConfig);

    DisplaySettings m_settings;
    SlotStack* m_stack;
    FavouriteData m_data;
    SnapshotTimer m_timer;
    AttributeMenu* mnuToolbar_Link;
    AttributeMenu* mnuToolbar_Recordset;
    DisplayToolbar* tlbMain;
    CaptionButton* m_closeButton;
    QPointer<Summary> m_summary;
    bool m_maximised = false;
};

} // namespace vellum::client
