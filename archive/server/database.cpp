/*
 * Wraps one SQLite connection, its prepared statements and its transactions. Database::Prepare
 * lends a statement to a Query, which binds the values, steps through the rows and hands the
 * statement back when it is destroyed, so the same SQL text need not be parsed again. Result codes
 * pass through Check, which turns them into exceptions, except where a destructor cleans up. A
 * busy store is waited for inside SQLite, first by a fixed timeout and, after WaitWhileBusy, until
 * a deadline.
 */
#include "archive/server/database.h"

#include "archive/protocol/failure.h"
#include "archive/protocol/wire.h"
#include "platform/core/utf8_text.h"

#include <sqlite3.h>

#include <algorithm>
#include <thread>

namespace vellum::archive {

namespace {

constexpr int BusyTimeOutMs = 10000;
// The longest nap between two looks at a store that another connection writes to.
constexpr auto LongestNap = std::chrono::milliseconds(50);

void Check(int result, sqlite3* database)
{
    // The low byte holds the primary code, so extended codes count as busy too:
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    if ((result & 0xff) == SQLITE_BUSY)
        throw BusyWithCalls();
    if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE) {
        throw protocol::Failure(ArchiveError::StoreFailed,
                                QString("The archive's store failed: %1.").arg(sqlite3_errmsg(database)));
    }
}

bool HoldsNumber(sqlite3_value* cell)
{
    const int type = sqlite3_value_type(cell);
    return type == SQLITE_FLOAT || type == SQLITE_INTEGER;
}

int BindValue(sqlite3_stmt* statement, int index, const Variant& value)
{
    switch (value.Type()) {
    case Variant::Kind::Boolean:
        return sqlite3_bind_int(statement, index, value.ToBoolean());
    case Variant::Kind::Integer:
        return sqlite3_bind_int64(statement, index, static_cast<qint64>(value.ToDouble()));
    case Variant::Kind::Number:
        return sqlite3_bind_double(statement, index, value.ToDouble());
    case Variant::Kind::Text: {
        const auto text = value.ToText().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the local buffer is gone before
        // the statement runs.
        return sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    case Variant::Kind::Time:
        return sqlite3_bind_int64(statement, index, ToMilliseconds(value.ToTime()));
    default:
        return sqlite3_bind_null(statement, index);
    }
}

// SQLite's busy handler: whether to try again.
int WaitUntil(void* deadline, int attempt)
{
    const auto until = *static_cast<const Deadline*>(deadline);
    const auto now = std::chrono::steady_clock::now();
    // Returning 0 makes SQLite give up with SQLITE_BUSY, which Check raises as BusyWithCalls().
    if (now >= until)
        return 0;
    // The naps double from 1 ms: 1, 2, 4, 8, 16, 32, then 50, as 64 is over the limit. Capping the
    // attempt at 6 keeps the shift from overflowing in a long wait.
    const std::chrono::steady_clock::duration nap =
        std::min(std::chrono::milliseconds(1 << std::min(attempt, 6)), LongestNap);
    std::this_thread::sleep_for(std::min(until - now, nap));
    return 1;
}

} // namespace

Error BusyWithCalls()
{
    return protocol::Failure(ArchiveError::Busy, "The archive is busy with other calls. Try again in a moment.");
}

void ReleaseHandle::operator()(sqlite3* database) const
{
    // sqlite3_close refuses while statements are open. Database declares m_prepared after
    // m_database, so the spares are finalized first; keep that order.
    sqlite3_close(database);
}

void ReleaseHandle::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

// The reference to the spares stays good while other SQL texts are added, because a std::map does
// not move its elements.
Query::Query(Statement statement, Spares& spares)
    : m_statement(std::move(statement))
    , m_spares(spares)
{
}

Query::~Query()
{
    // A Query that was moved from holds no statement and has nothing to give back.
    if (!m_statement)
        return;
    // The reset ends the statement's read, which could otherwise hold a lock. It does not clear
    // bound values, so the next user must bind every placeholder anew.
    sqlite3_reset(m_statement.get());
    m_spares.push_back(std::move(m_statement));
}

void Query::Bind(int index, const Variant& value)
{
    Check(BindValue(m_statement.get(), index, value), sqlite3_db_handle(m_statement.get()));
}

void Query::Bind(int index, const QByteArray& bytes)
{
    Check(sqlite3_bind_blob(m_statement.get(), index, bytes.constData(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT),
          sqlite3_db_handle(m_statement.get()));
}

bool Query::Next()
{
    const int result = sqlite3_step(m_statement.get());
    if (result == SQLITE_ROW)
        return true;
    Check(result, sqlite3_db_handle(m_statement.get()));
    return false;
}

sqlite3_value* Query::Cell(int column) const
{
    return sqlite3_column_value(m_statement.get(), column);
}

bool Query::IsNull(int column) const
{
    return sqlite3_value_type(Cell(column)) == SQLITE_NULL;
}

int Query::Int(int column) const
{
    return sqlite3_value_int(Cell(column));
}

double Query::Number(int column) const
{
    auto* cell = Cell(column);
    // SQLite would convert text such as "12" to a number; the type check keeps such cells null.
    return HoldsNumber(cell) ? sqlite3_value_double(cell) : NullNumber;
}

Time Query::TimeAt(int column) const
{
    auto* cell = Cell(column);
    const auto time = HoldsNumber(cell) ? TimeFromMilliseconds(sqlite3_value_int64(cell)) : NullTime;
    return protocol::IsCalendarTime(time) ? time : NullTime;
}

QString Query::Text(int column) const
{
    if (IsNull(column))
        return {};
    const auto bytes = Bytes(column);
    // SQLite gives a null pointer for a blob of no bytes, so an empty cell is given an empty
    // string here that is not null, to stay distinct from NULL.
    return bytes.isEmpty() ? QStringLiteral("") : Utf8Text(bytes);
}

QByteArray Query::Bytes(int column) const
{
    // The blob is fetched before its size, since fetching may convert the cell and change the
    // size. The result is a copy and outlives the row.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement.get(), column));
    return {data, sqlite3_column_bytes(m_statement.get(), column)};
}

Variant Query::Value(int column) const
{
    auto* cell = Cell(column);
    switch (sqlite3_value_type(cell)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return sqlite3_value_int64(cell);
    case SQLITE_FLOAT:
        return sqlite3_value_double(cell);
    default:
        return Text(column);
    }
}

Database::Database(const QString& path)
{
    sqlite3* opened = nullptr;
    const int result =
        sqlite3_open_v2(qUtf8Printable(path), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually gives a handle even when opening fails, so it is owned before the check can
    // throw.
    m_database.reset(opened);
    Check(result, opened);
    sqlite3_busy_timeout(opened, BusyTimeOutMs);
    // SQLite keeps these settings per connection, so each new one must set them.
    RunScript("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL");
}

Query Database::Prepare(std::string_view sql)
{
    auto found = m_prepared.find(sql);
    if (found == m_prepared.end())
        found = m_prepared.emplace(sql, Query::Spares()).first;
    auto& spares = found->second;
    // Queries of the same text can be alive at once: the second finds no spare and gets a
    // statement of its own, and later both are spares.
    if (spares.empty()) {
        sqlite3_stmt* prepared = nullptr;
        // The map's key is passed, not the argument, because a string_view need not end in a null
        // character.
        Check(sqlite3_prepare_v2(m_database.get(), found->first.c_str(), -1, &prepared, nullptr), m_database.get());
        spares.emplace_back(prepared);
    }
    auto statement = std::move(spares.back());
    spares.pop_back();
    return {std::move(statement), spares};
}

void Database::RunScript(const QByteArray& sql)
{
    Check(sqlite3_exec(m_database.get(), sql.constData(), nullptr, nullptr, nullptr), m_database.get());
}

int Database::LastInsertedID() const
{
    return static_cast<int>(sqlite3_last_insert_rowid(m_database.get()));
}

int Database::Changes() const
{
    return sqlite3_changes(m_database.get());
}

void Database::WaitWhileBusy(Deadline until)
{
    m_busyUntil = until;
    // This replaces the timeout set on opening, as a connection has one busy handler. SQLite keeps
    // the pointer, so the deadline must live in a member.
    sqlite3_busy_handler(m_database.get(), WaitUntil, &m_busyUntil);
}

Transaction::Transaction(Database& database, Mode mode)
    : m_database(database)
{
    // IMMEDIATE takes the write lock at the start, so any wait for another writer comes before
    // work is done. A plain BEGIN takes no lock until the first statement.
    m_database.RunScript(mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction()
{
    // The result is ignored, since a destructor must not throw. If COMMIT throws, the flag is
    // still false and the rollback runs here.
    if (!m_committed)
        sqlite3_exec(m_database.m_database.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit()
{
    m_database.RunScript("COMMIT");
    m_committed = true;
}

} // namespace vellum::archive
