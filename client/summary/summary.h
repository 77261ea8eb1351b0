// The list of one favourite's attributes, beside the request parameters of those that are selected.
#pragma once

#include "archive/client/fwd.h"
#include "client/foundation/attribute_bag.h"
#include "platform/ui/control.h"

namespace vellum {
class SplitterBand;
}

namespace vellum::client {

class AttributeList;
class ParameterPanel;
class SummaryMenu;

// It saves nothing: renames and edits change the favourite's own attributes and bags, and a removal only marks a bag.
// Its children are named "lvAttributes" (a KeyedList), "picParameters", "dgrParams" (a QTableWidget) and "ctlCell".
class Summary : public Control
{
    Q_OBJECT

public:
    explicit Summary(QWidget* parent = nullptr);
    ~Summary() override;

    bool AcceptAttributeDrop() const { return m_acceptAttributeDrop; }
    void SetAcceptAttributeDrop(bool accept) { m_acceptAttributeDrop = accept; }

    // The collection is shared, and listed with its first row selected. Null empties the list but keeps the set.
    AttributeBagsPtr CurrentAttributeSet() const;
    void SetCurrentAttributeSet(const AttributeBagsPtr& attributes);

    // False until it is set or the stored properties are read.
    bool ParametersVisible() const { return m_parametersVisible; }
    void SetParametersVisible(bool visible);

    bool RefreshMenuEnabled() const { return m_refreshMenuEnabled; }
    void SetRefreshMenuEnabled(bool enabled) { m_refreshMenuEnabled = enabled; }

    const QRXConnectionPtr& QRXClientConnection() const { return m_oQRXClient; }
    void SetQRXClientConnection(QRXConnectionPtr connection);

    // The container's own note.
    const QString& Tag() const { return m_tag; }
    void SetTag(const QString& tag) { m_tag = tag; }

    // False when the field has a column already.
    bool AddSummaryColumn(const QString& fieldName, bool refreshValues);
    // Closes the parameter editor; what it committed is stored already.
    void CommitParameterChanges();
    void ChooseSummaryFields();
    // Starts a new, empty attribute set. The columns and the sort order stay.
    void Clear();
    // False for "Name" and for a field without a column.
    bool RemoveSummaryColumn(const QString& fieldName);
    void RefreshProperties();
    // False, with no row selected, when the attribute is not listed.
    bool SelectAttribute(int attributeId);

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

signals:
    // The bag is marked Deleted by now.
    void AttributeRemoved(const QString& attributeKey);
    void AttributeDragDrop(const vellum::QRXAttributePtr& attrib);
    void AttributeAdded(const QString& attributeKey);
    void ItemDragDrop(const vellum::QRXItemPtr& item);
    // After every SetParametersVisible, even one that changes nothing.
    void ParametersDisplayChange(bool visible);
    void RefreshData(bool selectedOnly);

protected:
    void paintEvent(QPaintEvent* /*event*/) override { PaintFrame(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    void ConnectList();
    void ConnectMenu();
    void LayOut();
    void PaintFrame();
    void DragSplitter(int x);
    void ShowParameters();

    void ShowListMenu(QPoint position);
    void RemoveSelected();
    void RequestData();
    void ShowProperties();

    bool AcceptsDrop(const QString& dragText) const;
    bool Drop(const QString& dragText);
    void m_oQRXClient_AttributeUpdated(int attributeId, int itemId);

    AttributeList* lvAttributes;
    ParameterPanel* picParameters;
    SplitterBand* m_splitter;
    SummaryMenu* mnuRightClick;

    QRXConnectionPtr m_oQRXClient;
    QString m_tag;
    int m_sngListWidth = 0; // none until the splitter is dragged
    bool m_acceptAttributeDrop = true;
    bool m_parametersVisible = false;
    bool m_refreshMenuEnabled = true;
};

} // namespace vellum::client
