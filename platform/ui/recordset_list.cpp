/*
 * Shows a record set through an index from rows to records, so sorting permutes that index and
 * leaves the records alone. ShowRecords fills the model, and ColumnValues gives a column in row
 * order to compute an order from. Reorder applies that order to the model first and then lets the
 * list view follow.
 */
#include "platform/ui/recordset_list.h"

#include "platform/ui/list_model.h"

#include <numeric>

namespace vellum {

class RecordsetListModel : public ListModel
{
public:
    void Show(const Recordset& records, std::vector<ColumnSource> sources)
    {
        // Written out in full so that RemoveCells can erase one entry while the other columns keep
        // their fields.
        if (sources.empty()) {
            for (int field = 0; field < records.FieldCount(); ++field)
                sources.push_back({field});
        }
        beginResetModel();
        m_records = records;
        m_sources = std::move(sources);
        m_recordOfRow.resize(records.RecordCount());
        std::iota(m_recordOfRow.begin(), m_recordOfRow.end(), 0);
        endResetModel();
    }

    // With records {2, 0, 1} in the rows, order {1, 2, 0} gives {0, 1, 2}. The result needs its
    // own vector, since writing in place would overwrite entries still to be read. No model signal
    // is emitted here.
    void Reorder(const std::vector<int>& order)
    {
        std::vector<int> records(order.size());
        std::ranges::transform(order, records.begin(), [this](int row) { return m_recordOfRow[row]; });
        m_recordOfRow = std::move(records);
    }

    Field Values(int column) const
    {
        const auto* field = FieldOf(column);
        if (field && field->Type() != FieldType::Text && field->Type() != FieldType::Boolean)
            return field->Select(m_recordOfRow);
        QList<QString> texts(RowCount());
        for (int row = 0; row < RowCount(); ++row)
            texts[row] = CellText(row, column);
        return Field::OfTexts({}, std::move(texts));
    }

    int RowCount() const override { return static_cast<int>(m_recordOfRow.size()); }

    QString CellText(int row, int column) const override
    {
        const auto* field = FieldOf(column);
        if (!field)
            return {};
        const auto& format = m_sources[column].format;
        // The format gets the record's index in the field, not the row on screen.
        return format ? format(*field, m_recordOfRow[row]) : field->TextAt(m_recordOfRow[row]);
    }

    void ClearRows() override { Show({}, {}); }

private:
    // Null marks a blank column: one without a source, or whose source names no existing field.
    const Field* FieldOf(int column) const
    {
        const int field = column >= 0 && column < std::ssize(m_sources) ? m_sources[column].field : -1;
        return field >= 0 && field < m_records.FieldCount() ? &m_records.FieldAt(field) : nullptr;
    }

    void RemoveCells(int column) override
    {
        if (column < std::ssize(m_sources))
            m_sources.erase(m_sources.begin() + column);
    }

    Recordset m_records;
    std::vector<ColumnSource> m_sources;
    std::vector<int> m_recordOfRow;
};

RecordsetList::RecordsetList(QWidget* parent)
    : ListView(new RecordsetListModel, parent)
{
    SetMultiSelect(true);
}

void RecordsetList::ShowRecords(const Recordset& records, std::vector<ColumnSource> sources)
{
    // A model reset empties the selection without a signal, so it is cleared beforehand.
    selectionModel()->clear();
    Model().Show(records, std::move(sources));
}

Field RecordsetList::ColumnValues(int column) const
{
    return Model().Values(column);
}

void RecordsetList::Reorder(const std::vector<int>& order)
{
    Q_ASSERT(std::ssize(order) == RowCount());
    Model().Reorder(order);
    FollowRows(order);
}

RecordsetListModel& RecordsetList::Model() const
{
    return *static_cast<RecordsetListModel*>(model());
}

} // namespace vellum
