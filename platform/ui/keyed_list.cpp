/*
 * Keeps rows in a vector for their order and in a hash for lookup by key, both inside
 * KeyedListModel, which owns the rows. KeyedList checks keys before it changes the model, and a
 * ListRow reports changes of its text, colour or tick so that the view repaints. A rename runs
 * from StartLabelEdit through the delegate to EndLabelEdit, where a handler can cancel it. Since
 * signal handlers may remove rows, Remove and EndLabelEdit look theirs up again after steps that
 * can raise a signal.
 */
#include "platform/ui/keyed_list.h"

#include "platform/core/user_locale.h"
#include "platform/ui/label_delegate.h"
#include "platform/ui/list_model.h"

#include <QCollator>
#include <QGuiApplication>
#include <QPointer>

#include <numeric>

namespace vellum {

class KeyedListModel : public ListModel
{
public:
    // Called from setData without a test for empty, so it must be set before the user can tick a
    // box. ListRow::SetChecked bypasses it.
    std::function<void(ListRow*)> checkedByUser;

    ListRow* Find(const QString& key) const { return m_byKey.value(key); }
    ListRow* Row(int index) const { return index >= 0 && index < RowCount() ? m_rows[index].get() : nullptr; }

    // The key must be free, which KeyedList::Add checks. The row takes the count before it is
    // appended as its index, so the third row gets 2.
    ListRow* Add(const QString& key, const QString& text, const QIcon& icon)
    {
        beginInsertRows({}, RowCount(), RowCount());
        auto* row = m_rows.emplace_back(new ListRow(*this, key, RowCount())).get();
        row->m_texts = {text};
        row->m_icon = icon;
        m_byKey.insert(key, row);
        endInsertRows();
        return row;
    }

    void Remove(int index)
    {
        beginRemoveRows({}, index, index);
        // The key goes first, because erasing the row destroys the string that Key() refers to.
        m_byKey.remove(m_rows[index]->Key());
        m_rows.erase(m_rows.begin() + index);
        // Rows behind the gap must have their new indexes before endRemoveRows lets listeners ask
        // for them.
        Renumber();
        endRemoveRows();
    }

    // Each entry of `order` is the former index of the row that goes there, so {2, 0, 1} puts the
    // last of three rows first. It must name each row exactly once: a row left out would be
    // destroyed while m_byKey still pointed to it. The selection is not adjusted here, so
    // FollowRows has to come next.
    void Reorder(const std::vector<int>& order)
    {
        auto former = std::exchange(m_rows, {});
        for (const int index : order)
            m_rows.push_back(std::move(former[index]));
        Renumber();
    }

    void SetCheckBoxes(bool checkBoxes) { m_checkBoxes = checkBoxes; }

    void Changed(const ListRow& row)
    {
        // Without columns there is no cell whose change could be announced.
        if (!Columns().empty())
            emit dataChanged(index(row.Index(), 0), index(row.Index(), columnCount({}) - 1));
    }

    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    QString CellText(int row, int column) const override { return m_rows[row]->Text(column); }

    void ClearRows() override
    {
        beginResetModel();
        m_byKey.clear();
        m_rows.clear();
        endResetModel();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const auto common = ListModel::flags(index);
        // Ticking is allowed even while boxes are hidden. data() then gives no check state, and
        // Qt's delegate ignores clicks on such a cell.
        return index.column() == 0 ? common | Qt::ItemIsEditable | Qt::ItemIsUserCheckable : common;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* row = Row(index.row());
        if (!row)
            return {};
        if (role == Qt::ForegroundRole && row->IsGrey())
            return QGuiApplication::palette().placeholderText();
        if (role == Qt::DecorationRole && index.column() == 0 && !row->Icon().isNull())
            return row->Icon();
        if (role == Qt::CheckStateRole && index.column() == 0 && m_checkBoxes)
            return static_cast<int>(row->Checked() ? Qt::Checked : Qt::Unchecked);
        return ListModel::data(index, role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        auto* row = Row(index.row());
        if (!row || role != Qt::CheckStateRole)
            return false;
        row->SetChecked(value.toInt() == Qt::Checked);
        // The row has its new state by now, so the handler can read it. The row is not touched
        // afterwards.
        checkedByUser(row);
        return true;
    }

private:
    void RemoveCells(int column) override
    {
        for (const auto& row : m_rows) {
            // A row has texts only up to the last column that was set, so it may be shorter than
            // the header.
            if (column < row->m_texts.size())
                row->m_texts.removeAt(column);
        }
    }

    void Renumber()
    {
        for (int index = 0; index < RowCount(); ++index)
            m_rows[index]->m_index = index;
    }

    // Reordering moves the pointers and not the rows, so the addresses in m_byKey stay good.
    std::vector<std::unique_ptr<ListRow>> m_rows;
    QHash<QString, ListRow*> m_byKey;
    bool m_checkBoxes = false;
};

ListRow::ListRow(KeyedListModel& model, QString key, int index)
    : m_model(model)
    , m_key(std::move(key))
    , m_index(index)
{
}

void ListRow::SetText(int column, const QString& text)
{
    if (column < 0)
        return;
    // Setting column 3 of a row with one text makes four, with columns 1 and 2 empty.
    if (column >= m_texts.size())
        m_texts.resize(column + 1);
    m_texts[column] = text;
    m_model.Changed(*this);
}

void ListRow::SetGrey(bool grey)
{
    m_grey = grey;
    m_model.Changed(*this);
}

void ListRow::SetChecked(bool checked)
{
    m_checked = checked;
    m_model.Changed(*this);
}

KeyedList::KeyedList(QWidget* parent)
    : ListView(new KeyedListModel, parent)
{
    Model().checkedByUser = [this](ListRow* row) { emit ItemCheck(row); };
    connect(static_cast<LabelDelegate*>(itemDelegate()), &LabelDelegate::LabelEdited, this, &KeyedList::EndLabelEdit);
}

ListRow* KeyedList::Add(const QString& key, const QString& text, const QIcon& icon)
{
    return Find(key) ? nullptr : Model().Add(key, text, icon);
}

void KeyedList::Remove(const QString& key)
{
    // Qt would select a neighbour in place of the row with the focus.
    if (const auto* row = Find(key); row && row->Index() == currentIndex().row())
        selectionModel()->clearCurrentIndex();
    // Deselecting while the row still exists reports the loss in the ordinary way. The handlers
    // may remove the row themselves, hence the fresh lookup at each step.
    if (const auto* row = Find(key))
        SetRowSelected(row->Index(), false);
    if (const auto* row = Find(key))
        Model().Remove(row->Index());
}

ListRow* KeyedList::Find(const QString& key) const
{
    return Model().Find(key);
}

ListRow* KeyedList::Row(int index) const
{
    return Model().Row(index);
}

ListRow* KeyedList::SelectedRow() const
{
    // Without a focus the row is -1, which counts as unselected and leads on to the first selected
    // row.
    if (IsRowSelected(currentIndex().row()))
        return Row(currentIndex().row());
    const auto selected = SelectedRowIndexes();
    return selected.empty() ? nullptr : Row(selected.front());
}

std::vector<ListRow*> KeyedList::Rows() const
{
    std::vector<ListRow*> rows(RowCount());
    for (int index = 0; index < RowCount(); ++index)
        rows[index] = Row(index);
    return rows;
}

std::vector<ListRow*> KeyedList::SelectedRows() const
{
    std::vector<ListRow*> rows;
    for (const int index : SelectedRowIndexes())
        rows.push_back(Row(index));
    return rows;
}

void KeyedList::SetCheckBoxes(bool checkBoxes)
{
    Model().SetCheckBoxes(checkBoxes);
    // The model announces nothing when boxes come or go, so the repaint is asked for here.
    viewport()->update();
}

void KeyedList::SortByText()
{
    QCollator collator(UserLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Turning the sign instead of reversing the result keeps rows with equal texts in their
    // present order in both directions.
    const int sign = SortOrder() == Qt::AscendingOrder ? 1 : -1;
    std::vector<int> order(RowCount());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, [&](int left, int right) {
        return sign * collator.compare(CellText(left, SortKey()), CellText(right, SortKey())) < 0;
    });
    Model().Reorder(order);
    // Needs the same `order`, after the model has moved its rows.
    FollowRows(order);
}

void KeyedList::StartLabelEdit()
{
    const auto* row = SelectedRow();
    if (!row || IsEditing())
        return;
    // The row may be removed while the user types, so its key is kept and not its pointer.
    m_editedKey = row->Key();
    const auto label = model()->index(row->Index(), 0);
    selectionModel()->setCurrentIndex(label, QItemSelectionModel::NoUpdate);
    edit(label);
}

void KeyedList::EndLabelEdit(const QString& text)
{
    // A copy, because the handler may start another edit, which overwrites the member, or delete
    // the list.
    const auto key = m_editedKey;
    if (!Find(key))
        return;
    const QPointer self(this);
    bool cancel = false;
    emit AfterLabelEdit(Find(key), cancel, text);
    // The handler may have removed the row or the whole list, so neither is used before this
    // check.
    if (auto* row = self && !cancel ? Find(key) : nullptr)
        row->SetText(text);
}

// Space ticks the row's box whichever cell was clicked last.
void KeyedList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !IsEditing())
        selectionModel()->setCurrentIndex(currentIndex().siblingAtColumn(0), QItemSelectionModel::NoUpdate);
    ListView::keyPressEvent(event);
}

KeyedListModel& KeyedList::Model() const
{
    // The constructor hands ListView a KeyedListModel, which makes this cast valid.
    return *static_cast<KeyedListModel*>(model());
}

} // namespace vellum
