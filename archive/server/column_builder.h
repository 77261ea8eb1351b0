// Gathers one column of a query's rows into a packed field.
#pragma once

#include "archive/server/capacity.h"
#include "platform/core/field.h"

namespace vellum::archive {

class ColumnBuilder
{
public:
    ColumnBuilder(QString name, FieldType type);

    // A cell that does not fit the type becomes a null.
    void Add(const Query& row, int column);
    Field Finish();

private:
    QString m_name;
    FieldType m_type;
    QList<Time> m_times;
    QList<double> m_numbers;
    QList<QString> m_texts;
};

// The remaining rows, with a builder for each column.
std::vector<Field> ReadColumns(Query& rows, std::vector<ColumnBuilder> columns, CellBudget::Reservation& cells);

} // namespace vellum::archive
