// A table of typed columns: the result of a data request, the snapshot history, the rows of a self-test.
#pragma once

#include "platform/core/field.h"

#include <memory>
#include <vector>

namespace vellum {

// Fields and rows count from 0. A copy is cheap: it shares the columns.
class Recordset
{
public:
    Recordset() = default;
    // Shorter fields are filled up with nulls.
    explicit Recordset(std::vector<Field> fields);

    // A record set is open as soon as it has a field.
    bool IsOpen() const { return !m_fields.empty(); }
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    int RecordCount() const { return IsOpen() ? m_fields.front().RowCount() : 0; }

    const std::vector<Field>& Fields() const { return m_fields; }
    const Field& FieldAt(int index) const; // raises when there is none
    // Gives -1 when there is none.
    int IndexOf(const QString& fieldName, Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive) const;

    // Returns the new field's index. It is null in the rows that exist.
    int AppendField(const QString& name, FieldType type, int definedSize = 0);

    // Adds a row whose first fields get the values and whose others are null, and returns its index. Raises, and adds
    // nothing, when a field cannot take its value.
    int AddRow(const std::vector<Variant>& values = {});

    Variant Value(int row, int field) const;
    void SetValue(int row, int field, const Variant& value);

    // Ascending and stable, nulls first, texts without regard to letter case. Raises when there is no such field.
    Recordset SortedBy(const QString& fieldName) const;

private:
    std::vector<Field> m_fields;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

} // namespace vellum
