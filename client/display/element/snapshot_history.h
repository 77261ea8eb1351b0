// All snapshots taken so far, as one growing table.
#pragma once

#include "platform/core/recordset.h"

namespace vellum::client {

// Its fields are those of all results, by exact name and in order of first appearance. A cell is null where its
// snapshot had no such field, or a value that the field cannot take.
class SnapshotHistory
{
public:
    // Not open until the first snapshot is in.
    const Recordset& Records() const { return m_records; }

    // False, and nothing changes, for a missing result or one without rows.
    bool AppendSnapshotHistory(const RecordsetPtr& result);
    void Clear() { m_records = {}; }

private:
    void MergeSnapshotRecordset(const Recordset& result);

    Recordset m_records;
};

} // namespace vellum::client
