// The summary's list: a row for each attribute of the set, the chosen extra columns, and the order of the rows.
#pragma once

#include "client/foundation/favourite_bag.h"
#include "client/summary/common_parameters.h"
#include "platform/ui/keyed_list.h"

#include <QTimer>

namespace vellum::client {

// Rows and bags share their keys. Extra columns are keyed by their field's name.
class AttributeList : public KeyedList
{
    Q_OBJECT

public:
    explicit AttributeList(QWidget* parent);

    const AttributeBagsPtr& Attributes() const { return m_oPropBag.Items(); }
    void SetAttributes(AttributeBagsPtr attributes); // lists nothing yet

    // Selects the first bag's row, and gives the keys in the order in which they were listed.
    QStringList LoadAttributeList();
    void ClearList();

    // Null when the row is null or its bag has gone.
    LMRAttribDspBagPtr BagOf(const ListRow* row) const;
    QRXAttributePtr AttributeOf(const ListRow* row) const;
    BagSelection CollectSelection() const;
    bool SelectOnly(const QString& key);

    QStringList ShownFields() const;
    int GetColumnIndex(const QString& fieldName) const; // whatever its letter case; -1 when it has no column
    bool IsColumnShown(const QString& fieldName) const { return GetColumnIndex(fieldName) > 0; }
    bool AddField(const QString& fieldName);
    bool RemoveField(const QString& fieldName);
    void RefreshColumnValues();

    // A name that another attribute of the set has becomes the next copy name.
    void Rename(ListRow& row, const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FitDescription();
    void SortAsRemembered();
    void SortByClickedColumn(int column);
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void OnMouseUp(QPoint position);
    QString LabelKeyAt(QPoint position) const;

    LMRPropBag m_oPropBag;
    QString m_sortField; // empty for the name
    Qt::SortOrder m_nSortOrder = Qt::AscendingOrder;
    int m_fittedWidth = 0; // of the description; any other width is one that the user chose

    QString m_renameKey;  // of the selected row whose label was clicked
    QTimer m_renameDelay; // tells that click from the first of a double click
};

} // namespace vellum::client
