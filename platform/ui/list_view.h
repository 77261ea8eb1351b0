// What all lists with column headers have in common: keyed columns, the sort state and its arrow, selection and input.
// KeyedList and RecordsetList supply the rows.
#pragma once

#include "platform/ui/key_strokes.h"

#include <QTableView>

#include <vector>

namespace vellum {

class ListModel;

enum class SortArrow { None = 0, Down = 1, Up = 2 };

struct ListColumn
{
    static constexpr int DefaultWidth = 96;

    QString key; // may be empty
    QString text;
    int width = DefaultWidth; // at first; see columnWidth()
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Rows and columns count from 0, rows in the order shown. One row can be selected at a time until SetMultiSelect.
class ListView : public QTableView
{
    Q_OBJECT

public:
    int ColumnCount() const;
    const ListColumn& Column(int column) const;
    int ColumnIndex(const QString& key) const; // -1 when there is none
    bool AddColumn(const ListColumn& column);  // at the end; false when the key is taken
    void RemoveColumn(int column);             // with its cells; harmless when absent
    void ClearColumns();

    int RowCount() const;
    QString CellText(int row, int column) const; // empty outside the list
    void ClearRows();

    // Only remembered: setting them sorts nothing and moves no arrow. At first column 0, ascending.
    int SortKey() const { return m_sortKey; }
    void SetSortKey(int column) { m_sortKey = column; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }
    void SetSortOrder(Qt::SortOrder order) { m_sortOrder = order; }

    // One header has an arrow at a time.
    SortArrow HeaderArrow(int column) const;
    void SetHeaderArrow(int column, SortArrow arrow);

    void SetMultiSelect(bool multiSelect);
    bool IsRowSelected(int row) const;
    // In a list without multi-select this deselects the other row. Raises no ItemClick.
    void SetRowSelected(int row, bool selected);
    std::vector<int> SelectedRowIndexes() const; // ascending; see also selectAll() and clearSelection()
    void EnsureVisible(int row);

    // Positions, here and in the signals, are those of viewport(). Gives -1 where there is no row.
    int RowIndexAt(QPoint position) const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = QAbstractItemView::EnsureVisible) override;
    void selectAll() override;

signals:
    void ColumnClick(int column);
    // The user clicked the row or moved to it with the keyboard; it is selected by now.
    void ItemClick(int row);
    // By the user or by code.
    void SelectionChanged();
    void DblClick();
    // Before the list acts on it.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    // A Qt::Key. Only for keys that went down in the list, and for the Enter or Escape that ended a label edit. Both
    // Enter keys are reported as Qt::Key_Return. Ctrl+A selects all rows of a multi-select list by itself.
    void KeyUp(int key, Qt::KeyboardModifiers modifiers);

protected:
    ListView(ListModel* model, QWidget* parent); // takes the model

    // Call it after the rows were put in a new order, in which the former row `order[k]` is row k.
    void FollowRows(const std::vector<int>& order);

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Reselect(const std::vector<int>& rows);
    void DropScatteredSelection();

    ListModel* m_model;
    KeyStrokes m_keys;
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace vellum
