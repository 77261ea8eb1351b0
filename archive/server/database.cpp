#include "archive/server/database.h"

#include "archive/protocol/failure.h"
#include "archive/protocol/wire.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <sqlite3.h>

namespace vellum::archive {

namespace {

constexpr int BusyTimeOutMs = 10000;

template <typename Step>
auto Guarded(Step&& step)
{
    try {
        return step();
    } catch (const SQLite::Exception& failure) {
        throw protocol::Failure(ArchiveError::StoreFailed,
                                QString("The archive's store failed: %1.").arg(failure.what()));
    }
}

} // namespace

Query::Query(std::unique_ptr<SQLite::Statement> statement, Spares& spares)
    : m_statement(std::move(statement))
    , m_spares(spares)
{
}

Query::Query(Query&&) noexcept = default;

Query::~Query()
{
    if (!m_statement)
        return;
    m_statement->tryReset();
    m_spares.push_back(std::move(m_statement));
}

void Query::Bind(int index, const Variant& value)
{
    Guarded([&] {
        switch (value.Type()) {
        case Variant::Kind::Boolean:
            return m_statement->bind(index, static_cast<int>(value.ToBoolean()));
        case Variant::Kind::Integer:
            return m_statement->bind(index, static_cast<int64_t>(value.ToDouble()));
        case Variant::Kind::Number:
            return m_statement->bind(index, value.ToDouble());
        case Variant::Kind::Text:
            return m_statement->bind(index, value.ToText().toStdString());
        case Variant::Kind::Time:
            return m_statement->bind(index, static_cast<int64_t>(ToMilliseconds(value.ToTime())));
        default:
            return m_statement->bind(index);
        }
    });
}

void Query::Bind(int index, const QByteArray& bytes)
{
    Guarded([&] { m_statement->bind(index, bytes.constData(), static_cast<int>(bytes.size())); });
}

bool Query::Next()
{
    return Guarded([this] { return m_statement->executeStep(); });
}

bool Query::IsNull(int column) const
{
    return m_statement->isColumnNull(column);
}

int Query::Int(int column) const
{
    return m_statement->getColumn(column).getInt();
}

double Query::Number(int column) const
{
    const auto cell = m_statement->getColumn(column);
    const int type = cell.getType();
    return type == SQLITE_FLOAT || type == SQLITE_INTEGER ? cell.getDouble() : NullNumber;
}

Time Query::TimeAt(int column) const
{
    const auto cell = m_statement->getColumn(column);
    const int type = cell.getType();
    const auto time = TimeFromMilliseconds(cell.getInt64());
    return (type == SQLITE_INTEGER || type == SQLITE_FLOAT) && protocol::IsCalendarTime(time) ? time : NullTime;
}

QString Query::Text(int column) const
{
    if (IsNull(column))
        return {};
    const auto bytes = Bytes(column);
    return bytes.isEmpty() ? QStringLiteral("") : QString::fromUtf8(bytes);
}

QByteArray Query::Bytes(int column) const
{
    const auto cell = m_statement->getColumn(column);
    const auto* data = static_cast<const char*>(cell.getBlob());
    return {data, cell.getBytes()};
}

Variant Query::Value(int column) const
{
    const auto cell = m_statement->getColumn(column);
    switch (cell.getType()) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return cell.getInt64();
    case SQLITE_FLOAT:
        return cell.getDouble();
    default:
        return Text(column);
    }
}

Database::Database(const QString& path)
    : m_database(Guarded([&] {
        return std::make_unique<SQLite::Database>(path.toStdString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                                  BusyTimeOutMs);
    }))
{
    RunScript("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL");
}

Database::~Database() = default;

Query Database::Prepare(std::string_view sql)
{
    auto found = m_prepared.find(sql);
    if (found == m_prepared.end())
        found = m_prepared.emplace(sql, Query::Spares()).first;
    auto& spares = found->second;
    if (spares.empty())
        return {Guarded([&] { return std::make_unique<SQLite::Statement>(*m_database, found->first); }), spares};
    auto statement = std::move(spares.back());
    spares.pop_back();
    return {std::move(statement), spares};
}

void Database::RunScript(const QByteArray& sql)
{
    Guarded([&] { m_database->exec(sql.constData()); });
}

int Database::LastInsertedID() const
{
    return static_cast<int>(m_database->getLastInsertRowid());
}

Transaction::Transaction(Database& database, Mode mode)
    : m_database(database)
{
    m_database.RunScript(mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction()
{
    if (!m_committed)
        m_database.m_database->tryExec("ROLLBACK");
}

void Transaction::Commit()
{
    m_database.RunScript("COMMIT");
    m_committed = true;
}

} // namespace vellum::archive
