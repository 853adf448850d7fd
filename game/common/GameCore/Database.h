// Database.h — a small object mapper over the SQLite C API.
//
// A record type describes its table once:
//     static constexpr std::string_view TableName = "PlayerData";
//     static std::span<const Column<PlayerData>> Columns();   // in column order
// and the mapper creates its table (adding any missing column), reads query rows into records by
// column name, inserts (reading the new Id back) and updates by Id.
//
// Contract:
//   - Values always travel as bound parameters (SqlValue); SQL text holds only fixed words and the
//     quoted table and column names of the records. Never build SQL text from outside input.
//   - Every failure throws DatabaseError with SQLite's message and the statement.
//   - One connection, used from one thread; the Database owns it and closes it when destroyed.
//   - The file name is always a plain path (made absolute, never read as an SQLite URI); a
//     statement that meets a lock held by another connection waits up to BusyTimeout() (2 s;
//     SetBusyTimeout changes it for connections opened afterwards, so tests need not wait it out).
//   - Closing runs SQLite's last checkpoint (the write-ahead log folded into the file and removed)
//     unless KeepFilesOnClose() was called.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "GameCore/DataError.h"

struct sqlite3;

namespace GameCore {

// A failed open or statement; code is SQLite's extended result code (0 when not from SQLite).
struct DatabaseError : DataError {
    explicit DatabaseError(const std::string& what, int resultCode = 0) : DataError(what), code(resultCode) {}
    int code = 0;
    // True when the file is not a database or is damaged (SQLITE_NOTADB, SQLITE_CORRUPT).
    bool Damaged() const;
};

// One value bound to a "?" of a statement.
using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;

// The SQL type a member maps to: int32 and bool are "integer", text is "varchar".
template <class T>
using ColumnField = std::variant<int32_t T::*, bool T::*, std::string T::*>;

// One column of a record: its name, the member it maps to, and whether it is the Id key.
template <class T>
struct Column {
    std::string_view name;
    ColumnField<T> field;
    bool primaryKey = false;  // "primary key autoincrement not null"
};

// Column declaration as the create-table statement needs it.
struct ColumnSpec {
    std::string_view name;
    std::string_view type;  // "integer" or "varchar"
    bool primaryKey = false;
};

// A result row during a query; valid only inside the row callback.
class Row {
public:
    // Number of result columns.
    int Count() const;
    // Name of result column i.
    std::string_view Name(int i) const;
    // True when the value is NULL.
    bool IsNull(int i) const;
    // The value as an integer (SQLite's conversion rules).
    int64_t Int(int i) const;
    // The value as text.
    std::string Text(int i) const;

private:
    friend class Database;
    explicit Row(void* statement) : _statement(statement) {}
    void* _statement;
};

class Database {
public:
    // Opens (flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE by default) or throws.
    explicit Database(const std::filesystem::path& file, int flags = 6);
    // How a file is opened: as it is, or read-only as a file nothing changes while it is open
    // (no locks, no shared-memory index beside it: what a folder that cannot be written allows).
    enum class Access { Normal, ReadOnlySnapshot };
    Database(const std::filesystem::path& file, Access access);
    // How long a statement waits for another connection's lock before it fails, by default.
    static constexpr std::chrono::milliseconds DefaultBusyTimeout{2000};
    // The wait of connections opened from now on (DefaultBusyTimeout unless set).
    static std::chrono::milliseconds BusyTimeout();
    // Sets that wait (0 fails at once); tests shorten it. Safe from any thread.
    static void SetBusyTimeout(std::chrono::milliseconds wait);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one statement; returns the number of rows it changed.
    int Execute(std::string_view sql, std::initializer_list<SqlValue> params = {});
    // Runs a query and calls onRow for each result row.
    void Query(std::string_view sql, std::initializer_list<SqlValue> params,
               const std::function<void(const Row&)>& onRow);
    // Key of the row inserted last on this connection.
    int64_t LastInsertId() const;
    // Creates the table if missing, else adds each column it lacks.
    void CreateTable(std::string_view table, std::span<const ColumnSpec> columns);
    // Runs "pragma quick_check"; returns "ok" or the first problem it reports. Throws
    // DatabaseError (Damaged()) when the file is not a database at all.
    std::string QuickCheck();
    // Switches the file to the write-ahead log with synchronous=NORMAL: a commit appends to
    // "<file>-wal" without waiting for the disk, and the file stays consistent after any crash
    // (only a power cut can lose the last commits). Returns the journal mode now in force
    // ("wal", or the old mode when the file cannot be switched, e.g. opened read-only).
    std::string UseWriteAheadLog();
    // Folds the write-ahead log into the file and truncates it (pragma wal_checkpoint(TRUNCATE)).
    void Checkpoint();
    // Closing leaves the file and its "-wal"/"-shm" companions exactly as they are (no last
    // checkpoint): for a damaged file that is set aside whole.
    void KeepFilesOnClose();
    // The file the connection was opened on.
    const std::filesystem::path& File() const { return _file; }

    // Creates the record's table, or adds its missing columns.
    template <class T>
    void CreateTable();
    // Runs a query and maps each row to a record by column name; absent columns keep defaults.
    template <class T>
    std::vector<T> Query(std::string_view sql, std::initializer_list<SqlValue> params = {});
    // Inserts every column but Id, then stores the new key into the record's Id (if it has one).
    template <class T>
    int Insert(T& record);
    // Sets every column but Id on the row whose Id equals the record's Id.
    template <class T>
    int Update(const T& record);

    // Quotes an identifier for SQL text ("name", doubling inner quotes).
    static std::string Quote(std::string_view identifier);

private:
    void Open(int flags, bool snapshot);
    int Run(std::string_view sql, const SqlValue* params, size_t count,
            const std::function<void(const Row&)>* onRow);

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    std::string _sql;  // one reusable buffer for composing statement text
};

// --- templates -------------------------------------------------------------------------------

template <class T>
void Database::CreateTable() {
    std::vector<ColumnSpec> specs;
    for (const Column<T>& c : T::Columns()) {
        std::string_view type = std::holds_alternative<std::string T::*>(c.field) ? "varchar" : "integer";
        specs.push_back({c.name, type, c.primaryKey});
    }
    CreateTable(T::TableName, specs);
}

template <class T>
std::vector<T> Database::Query(std::string_view sql, std::initializer_list<SqlValue> params) {
    std::vector<T> records;
    auto columns = T::Columns();
    std::vector<const Column<T>*> map;
    Query(sql, params, [&](const Row& row) {
        if (map.empty()) {
            map.resize(static_cast<size_t>(row.Count()), nullptr);
            for (int i = 0; i < row.Count(); ++i) {
                for (const Column<T>& c : columns) {
                    if (c.name == row.Name(i)) map[static_cast<size_t>(i)] = &c;
                }
            }
        }
        T& record = records.emplace_back();
        for (int i = 0; i < row.Count(); ++i) {
            const Column<T>* c = map[static_cast<size_t>(i)];
            if (!c || row.IsNull(i)) continue;
            std::visit(
                [&](auto member) {
                    using M = std::remove_reference_t<decltype(record.*member)>;
                    if constexpr (std::is_same_v<M, std::string>) {
                        record.*member = row.Text(i);
                    } else if constexpr (std::is_same_v<M, bool>) {
                        record.*member = row.Int(i) != 0;
                    } else {
                        record.*member = static_cast<int32_t>(row.Int(i));
                    }
                },
                c->field);
        }
    });
    return records;
}

namespace Detail {
template <class T>
SqlValue ValueOf(const T& record, const ColumnField<T>& field) {
    return std::visit(
        [&](auto member) -> SqlValue {
            using M = std::remove_cvref_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<M, std::string>) {
                return record.*member;
            } else {
                return static_cast<int64_t>(record.*member);
            }
        },
        field);
}

// A record's key column (nullptr: it has none), and its other columns with their values, in order.
template <class T>
struct Fields {
    const Column<T>* key = nullptr;
    std::vector<const Column<T>*> columns;
    std::vector<SqlValue> values;
};

template <class T>
Fields<T> FieldsOf(const T& record) {
    Fields<T> f;
    for (const Column<T>& c : T::Columns()) {
        if (c.primaryKey) {
            f.key = &c;
            continue;
        }
        f.columns.push_back(&c);
        f.values.push_back(ValueOf(record, c.field));
    }
    return f;
}
}  // namespace Detail

template <class T>
int Database::Insert(T& record) {
    Detail::Fields<T> f = Detail::FieldsOf(record);
    std::string names, marks;
    for (size_t i = 0; i < f.columns.size(); ++i) {
        names += (i ? ", " : "") + Quote(f.columns[i]->name);
        marks += i ? ", ?" : "?";
    }
    const std::string sql = "insert into " + Quote(T::TableName) + " (" + names + ") values (" + marks + ")";
    int changed = Run(sql, f.values.data(), f.values.size(), nullptr);
    if (f.key) record.*std::get<int32_t T::*>(f.key->field) = static_cast<int32_t>(LastInsertId());
    return changed;
}

template <class T>
int Database::Update(const T& record) {
    Detail::Fields<T> f = Detail::FieldsOf(record);
    if (!f.key)
        throw DatabaseError("update of " + std::string(T::TableName) + ": the record has no Id column");
    std::string sql = "update " + Quote(T::TableName) + " set ";
    for (size_t i = 0; i < f.columns.size(); ++i) sql += (i ? ", " : "") + Quote(f.columns[i]->name) + " = ?";
    sql += " where " + Quote(f.key->name) + " = ?";
    f.values.push_back(Detail::ValueOf(record, f.key->field));
    return Run(sql, f.values.data(), f.values.size(), nullptr);
}

}  // namespace GameCore
