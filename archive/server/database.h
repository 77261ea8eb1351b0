// The SQLite file, in our types: values are always bound, and every failure is a StoreFailed error.
#pragma once

#include "platform/core/variant.h"

#include "platform/core/error.h"

#include <QByteArray>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace vellum::archive {

using Deadline = std::chrono::steady_clock::time_point;

// What a call is told when the store, or a turn at it, is not free in time.
Error BusyWithCalls();

struct ReleaseHandle
{
    void operator()(sqlite3* database) const;
    void operator()(sqlite3_stmt* statement) const;
};

// A statement with its values bound, and the row that it stands on. Columns count from 0.
class Query
{
public:
    Query(Query&&) noexcept = default;
    ~Query();

    bool Next();

    bool IsNull(int column) const;
    int Int(int column) const;
    bool Flag(int column) const { return Int(column) != 0; }
    double Number(int column) const; // NullNumber unless the cell holds a number
    Time TimeAt(int column) const;   // NullTime unless the cell holds a moment
    QString Text(int column) const;  // a null string for NULL
    QByteArray Bytes(int column) const;
    Variant Value(int column) const; // Empty for NULL

private:
    friend class Database;
    using Statement = std::unique_ptr<sqlite3_stmt, ReleaseHandle>;
    using Spares = std::vector<Statement>; // prepared from the same text, and not in use

    Query(Statement statement, Spares& spares);

    sqlite3_value* Cell(int column) const;
    void Bind(int index, const Variant& value);
    void Bind(int index, const QByteArray& bytes);
    void Bind(int index, const char* text) { Bind(index, Variant(text)); }
    template <typename Enum>
    void Bind(int index, Enum code) requires std::is_enum_v<Enum>
    {
        Bind(index, Variant(static_cast<int>(code)));
    }

    Statement m_statement;
    Spares& m_spares;
};

// One connection, for one thread at a time. It must outlive its queries.
class Database
{
public:
    // The file must exist; an empty one is an empty database.
    explicit Database(const QString& path);
    Q_DISABLE_COPY_MOVE(Database)

    template <typename... Values>
    Query Select(std::string_view sql, const Values&... values)
    {
        auto query = Prepare(sql);
        [[maybe_unused]] int index = 0;
        (query.Bind(++index, values), ...);
        return query;
    }

    template <typename... Values>
    void Run(std::string_view sql, const Values&... values)
    {
        Select(sql, values...).Next();
    }

    template <typename... Values>
    bool Exists(std::string_view sql, const Values&... values)
    {
        return Select(sql, values...).Next();
    }

    // Several statements, without values.
    void RunScript(const QByteArray& sql);
    int LastInsertedID() const;
    // The rows that the last statement inserted, changed or deleted.
    int Changes() const;

    // While another connection writes, a statement that must write too waits until the deadline, or with
    // Deadline::max() as long as it takes, and then raises BusyWithCalls(). Until this is called, it waits ten seconds.
    void WaitWhileBusy(Deadline until);

private:
    friend class Transaction;
    Query Prepare(std::string_view sql);

    std::unique_ptr<sqlite3, ReleaseHandle> m_database;
    std::map<std::string, Query::Spares, std::less<>> m_prepared;
    Deadline m_busyUntil;
};

// Whatever was not committed when it ends is undone.
class Transaction
{
public:
    enum class Mode { Read, Write };

    Transaction(Database& database, Mode mode);
    ~Transaction();
    Q_DISABLE_COPY_MOVE(Transaction)

    // Returns once the changes are on the disk.
    void Commit();

private:
    Database& m_database;
    bool m_committed = false;
};

} // namespace vellum::archive
