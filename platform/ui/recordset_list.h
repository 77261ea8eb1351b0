// A list that shows a record set as it lies, making text only for the cells on screen.
#pragma once

#include "platform/core/recordset.h"
#include "platform/ui/list_view.h"

#include <functional>

namespace vellum {

class RecordsetListModel;

// Where a column of the list gets its cells.
struct ColumnSource
{
    using Format = std::function<QString(const Field& field, int row)>;

    int field = -1; // the column stays blank when the record set has no such field
    Format format;  // Field::TextAt without one. It must not raise
};

// Several rows can be selected.
class RecordsetList : public ListView
{
    Q_OBJECT

public:
    explicit RecordsetList(QWidget* parent = nullptr);

    // Replaces the rows by those of the record set, in its order, and leaves the columns as they are: set them up
    // first. Column k shows `sources[k]`; without any sources it shows field k.
    void ShowRecords(const Recordset& records, std::vector<ColumnSource> sources = {});

    // What a column is sorted by, in the order shown: its times or numbers as such, anything else as the texts shown.
    Field ColumnValues(int column) const;

    // The row now at `order[k]` becomes row k. Rows stay selected.
    void Reorder(const std::vector<int>& order);

    // Typing looks for no row: that would make the text of them all.
    void keyboardSearch(const QString&) override {}

private:
    RecordsetListModel& Model() const;
};

} // namespace vellum
