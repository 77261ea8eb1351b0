/*
 * Answers requests to count, read and write the data behind attributes. For each query a
 * DataReader resolves the attribute, checks the caller's rights and picks a way to read by the
 * attribute's format. The shape of each result then decides whether and how ReadData can merge
 * them. CountData takes the same path but only asks for row counts, so its cases must be kept in
 * step with the cells that reading spends. WriteValue stands apart and adds one sample to a tag.
 */
#include "archive/server/process_data.h"

#include "archive/protocol/failure.h"
#include "archive/protocol/tag_values.h"
#include "archive/server/merge.h"
#include "archive/server/time_window.h"

#include <set>

namespace vellum::archive {

using protocol::DataQuery;
using protocol::Failure;

namespace {

constexpr size_t MostQueries = 2000;
constexpr QLatin1StringView TimeFieldName("DateTime");
constexpr QLatin1StringView RecordTablePrefix("records_");

// Only results of one shape can be merged.
enum class Shape { Values, Events, Table };

// The first word found anywhere in the declared type wins, whatever its case: "DATETIME" holds
// "TIME" and "BIGINT" holds "INT". A type that matches none, such as "VARCHAR" or an empty one, is
// read as text.
FieldType FieldTypeOfColumn(const QString& declaredType)
{
    const std::pair<const char*, FieldType> types[] = {
        {"TIME", FieldType::Time},   {"BOOL", FieldType::Boolean}, {"INT", FieldType::Integer},
        {"REAL", FieldType::Number}, {"FLOA", FieldType::Number},  {"DOUB", FieldType::Number},
        {"NUM", FieldType::Number},
    };
    for (const auto& [word, type] : types) {
        if (declaredType.contains(QLatin1StringView(word), Qt::CaseInsensitive))
            return type;
    }
    return FieldType::Text;
}

void RequireFewQueries(const protocol::ReadData& call)
{
    if (call.queries.size() > MostQueries)
        throw Failure(ArchiveError::BadRequest, QString("A request takes at most %1 attributes.").arg(MostQueries));
}

// Serves one request: m_now is set once when it is built, so all its queries share the same
// present. Read needs the cells and must not be called on a reader built without them.
class DataReader
{
public:
    // Without cells, it can only count.
    DataReader(Database& database, const Caller& caller, CellBudget::Reservation* cells = nullptr)
        : m_database(database)
        , m_view(database, caller)
        , m_cells(cells)
    {
    }

    std::pair<Shape, Recordset> Read(const DataQuery& query)
    {
        const auto [attribute, alias] = Resolve(query);
        const auto& record = attribute.record;
        // A lambda, so that the window is worked out only for the formats that use one.
        const auto window = [&] { return ReadTimeWindow(record.parameters, query.parameters, m_now); };

        switch (record.format) {
        case AttributeDataFormat::SingleValue:
            return {Shape::Values, ReadSnapshot(attribute, alias)};
        case AttributeDataFormat::MultiValue:
        case AttributeDataFormat::TimeSeries:
            return {Shape::Values, ReadSamples(attribute, alias, window())};
        case AttributeDataFormat::TramelAlarm:
            return {Shape::Events, ReadEvents(attribute, alias, window())};
        case AttributeDataFormat::ADORS:
            return {Shape::Table, ReadTable(attribute)};
        default:
            throw Failure(ArchiveError::BadRequest, QString("'%1' has no data to request.").arg(record.element.name));
        }
    }

    // The cells that Read spends; the store may have gained rows by the time it reads.
    qint64 Count(const DataQuery& query)
    {
        const auto [attribute, alias] = Resolve(query);
        const auto& record = attribute.record;
        const auto window = [&] { return ReadTimeWindow(record.parameters, query.parameters, m_now); };
        const auto rows = [&](std::string_view sql, const auto&... values) {
            auto row = m_database.Select(sql, values...);
            return row.Next() ? row.Number(0) : 0;
        };

        switch (record.format) {
        case AttributeDataFormat::SingleValue:
            // One row of a time and a value. ReadSnapshot yields that row even when the tag has no
            // sample.
            return 2;
        case AttributeDataFormat::MultiValue:
        case AttributeDataFormat::TimeSeries: {
            const auto [start, end] = window();
            return 2
                 * qint64(rows("SELECT count(*) FROM samples WHERE tag_id = ? AND time BETWEEN ? AND ?",
                               attribute.tagId, start, end));
        }
        case AttributeDataFormat::TramelAlarm: {
            const auto [start, end] = window();
            // Three times, plus the 1 + size / 4 that ReadEvents spends on the name. An alias of
            // 10 characters makes 4 + 2 = 6 cells a row, so 100 events count 600.
            return (4 + alias.size() / 4)
                 * qint64(rows("SELECT count(*) FROM events WHERE tag_id = ? AND active <= ? "
                               "AND (ended IS NULL OR ended >= ?)",
                               attribute.tagId, end, start));
        }
        case AttributeDataFormat::ADORS: {
            // Counts nothing for a table that ReadTable will refuse, so the error comes from the
            // read and not from the count.
            if (!attribute.recordTable.startsWith(RecordTablePrefix))
                return 0;
            const auto quoted = QString(attribute.recordTable).replace('"', "\"\"");
            // Columns times rows: 5 columns and 200 rows count 1000 cells.
            return qint64(rows("SELECT count(*) FROM pragma_table_info(?)", attribute.recordTable))
                 * qint64(rows("SELECT count(*) FROM \"" + quoted.toStdString() + '"'));
        }
        default:
            return 0;
        }
    }

    CellBudget::Reservation& Cells() { return *m_cells; }

private:
    std::pair<SourceAttribute, QString> Resolve(const DataQuery& query)
    {
        auto attribute = m_view.RequireAttribute(query.attributeId);
        // Both Count and Read come through here, so even the number of rows is not told without
        // the right to read.
        RequireRights(attribute.record.element, RightRead, "read the data of");
        // The alias must be settled before the next line moves the attribute away, as it may be a
        // copy of the element's name.
        auto alias = query.alias.isEmpty() ? attribute.record.element.name : query.alias;
        return {std::move(attribute), std::move(alias)};
    }

    // Stamped with the time of the request, so that all snapshots of one request make one row.
    Recordset ReadSnapshot(const SourceAttribute& attribute, const QString& alias)
    {
        // The numbered placeholders let the one bound time serve both as the row's time and as the
        // limit. The inner SELECT takes the newest sample up to then, and gives NULL if there is
        // none, without losing the row.
        auto rows = m_database.Select("SELECT ?2, (SELECT value FROM samples WHERE tag_id = ?1 AND time <= ?2 "
                                      "ORDER BY time DESC LIMIT 1)",
                                      attribute.tagId, m_now);
        const auto type = protocol::FieldTypeOf(attribute.record.dataType);
        return Recordset(ReadColumns(rows, {{TimeFieldName, FieldType::Time}, {alias, type}}, *m_cells));
    }

    Recordset ReadSamples(const SourceAttribute& attribute, const QString& alias, TimeWindow window)
    {
        // BETWEEN includes both ends of the window. MergeValues relies on the ascending order.
        auto rows =
            m_database.Select("SELECT time, value FROM samples WHERE tag_id = ? AND time BETWEEN ? AND ? ORDER BY time",
                              attribute.tagId, window.start, window.end);
        // A history of on and off is there to be charted, so it counts as numbers.
        const auto type = protocol::FieldTypeOf(attribute.record.dataType);
        return Recordset(ReadColumns(
            rows, {{TimeFieldName, FieldType::Time}, {alias, type == FieldType::Boolean ? FieldType::Number : type}},
            *m_cells));
    }

    // Every event that was active at some time in the window.
    Recordset ReadEvents(const SourceAttribute& attribute, const QString& alias, TimeWindow window)
    {
        // An event counts if it began by the window's end and had not ended before its start. For
        // 10:00 to 11:00, one from 09:50 to 10:05 is in and one from 09:00 to 09:30 is out. A NULL
        // end means that it is still active. The end is bound before the start.
        auto rows = m_database.Select("SELECT active, ended, acknowledged FROM events WHERE tag_id = ? AND active <= ? "
                                      "AND (ended IS NULL OR ended >= ?) ORDER BY active",
                                      attribute.tagId, window.end, window.start);
        auto fields = ReadColumns(
            rows,
            {{"ActiveDateTime", FieldType::Time}, {"EndDateTime", FieldType::Time}, {"AckDateTime", FieldType::Time}},
            *m_cells);
        const int count = fields.front().RowCount();
        // The name travels with every row, and the caller chose its length.
        m_cells->Spend(count * (1 + alias.size() / 4));
        // The name goes in front because MergeEvents expects the text in field 0 and the time of
        // becoming active in field 1.
        fields.insert(fields.begin(), Field::OfTexts("Tag", QList<QString>(count, alias)));
        return Recordset(std::move(fields));
    }

    // A table's name cannot be bound. It comes from the store alone, and the prefix keeps the archive's own tables out.
    Recordset ReadTable(const SourceAttribute& attribute)
    {
        std::vector<ColumnBuilder> columns;
        for (auto row = m_database.Select("SELECT name, type FROM pragma_table_info(?)", attribute.recordTable);
             row.Next();)
            columns.emplace_back(row.Text(0), FieldTypeOfColumn(row.Text(1)));
        if (columns.empty() || !attribute.recordTable.startsWith(RecordTablePrefix)) {
            throw Failure(ArchiveError::StoreFailed,
                          QString("The archive has no record table for '%1'.").arg(attribute.record.element.name));
        }
        // Within a quoted SQL name a quote is written twice: records_a"b becomes "records_a""b".
        // Without this, such a name would end early.
        const auto quoted = QString(attribute.recordTable).replace('"', "\"\"");
        auto rows = m_database.Select("SELECT * FROM \"" + quoted.toStdString() + '"');
        return Recordset(ReadColumns(rows, std::move(columns), *m_cells));
    }

    Database& m_database;
    TreeView m_view;
    CellBudget::Reservation* m_cells;
    Time m_now = Now();
};

} // namespace

qint64 CountData(Database& database, const Caller& caller, const protocol::ReadData& call)
{
    // Checked before the reader is built, so that too long a request costs no work on the store.
    RequireFewQueries(call);
    DataReader reader(database, caller);
    qint64 count = 0;
    for (const auto& query : call.queries)
        count += reader.Count(query);
    return count;
}

Error CallerGone()
{
    return Failure(ArchiveError::BadRequest, "The caller has gone, so the data is not read for it.");
}

std::vector<Recordset> ReadData(Database& database, const Caller& caller, const protocol::ReadData& call,
                                CellBudget::Reservation& cells, const std::function<bool()>& callerGone)
{
    RequireFewQueries(call);
    DataReader reader(database, caller, &cells);
    std::vector<Recordset> results;
    std::set<Shape> shapes;
    for (const auto& query : call.queries) {
        // Asked before each query, so once the caller has gone at most the query already running
        // is finished.
        if (callerGone())
            throw CallerGone();
        auto [shape, result] = reader.Read(query);
        shapes.insert(shape);
        results.push_back(std::move(result));
    }

    // A lone result needs no merging, so even a table passes with merge set. Without merge, the
    // results stand in the order of the queries.
    if (!call.merge || results.size() == 1)
        return results;
    // A merge promises one record set, so no queries give one empty set and not an empty list.
    if (results.empty())
        return {Recordset()};
    // The set holds each shape once, so equality means that all results are values. Tables match
    // neither case, and two of them end in the error below.
    if (shapes == std::set{Shape::Values})
        return {MergeValues(results, reader.Cells())};
    if (shapes == std::set{Shape::Events})
        return {MergeEvents(results)};
    throw Failure(ArchiveError::BadRequest, "Only values can be merged with values, and events with events.");
}

void WriteValue(Database& database, const Caller& caller, const protocol::WriteValue& call)
{
    const auto attribute = TreeView(database, caller).RequireAttribute(call.attributeId);
    const auto& record = attribute.record;
    RequireRights(record.element, RightWrite, "write to");
    // A tag ID of 0 means that the attribute has no tag.
    if (record.format != AttributeDataFormat::SingleValue || attribute.tagId == 0)
        throw Failure(ArchiveError::BadRequest, QString("'%1' has no tag to write to.").arg(record.element.name));

    // Taken once, so that the sample and the tag's last_written carry the same time.
    const auto now = Now();
    // With OR REPLACE, a row that clashes with an existing one on a unique key takes its place and
    // does not fail.
    database.Run("INSERT OR REPLACE INTO samples VALUES (?, ?, ?)", attribute.tagId, now,
                 protocol::ToTagValue(call.value, record.dataType));
    database.Run("UPDATE tags SET last_written = ? WHERE id = ?", now, attribute.tagId);
}

} // namespace vellum::archive
