// Gathers one column of a query's rows into a packed field.
#pragma once

#include "archive/server/database.h"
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

// Keeps one request from taking all the archive's memory.
class CellBudget
{
public:
    // Raises BadRequest when the request has used up its share.
    void Spend(qint64 cells);

private:
    qint64 m_left = 40'000'000;
};

// The remaining rows, with a builder for each column.
std::vector<Field> ReadColumns(Query& rows, std::vector<ColumnBuilder> columns, CellBudget& budget);

} // namespace vellum::archive
