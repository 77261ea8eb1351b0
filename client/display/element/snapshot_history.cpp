/*
 * Appends the rows of each result to one accumulated recordset, after matching the result's fields
 * to the accumulated ones.
 */
#include "client/display/element/snapshot_history.h"

#include "platform/core/error.h"

namespace vellum::client {

bool SnapshotHistory::AppendSnapshotHistory(const RecordsetPtr& result)
{
    if (!result || result->RecordCount() == 0)
        return false;
    MergeSnapshotRecordset(*result);
    return true;
}

void SnapshotHistory::MergeSnapshotRecordset(const Recordset& result)
{
    // Holds the accumulated column for each field of the result: with A and B present, a result of
    // B and C gives 1 and 2.
    std::vector<int> targets;
    targets.reserve(result.Fields().size());
    for (const Field& field : result.Fields()) {
        const int known = m_records.IndexOf(field.Name(), Qt::CaseSensitive);
        targets.push_back(known >= 0 ? known : m_records.AppendField(field.Name(), field.Type(), field.DefinedSize()));
    }

    for (int row = 0; row < result.RecordCount(); ++row) {
        const int added = m_records.AddRow();
        // Each cell is attempted separately, so a refused value does not cost the rest of its row.
        for (int field = 0; field < result.FieldCount(); ++field)
            Attempt([&] { m_records.SetValue(added, targets[field], result.Value(row, field)); });
    }
}

} // namespace vellum::client
