// Database.cpp — statements over the SQLite C API: prepare, bind every value, step, finalise.
#include "GameCore/Database.h"

#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <set>

namespace GameCore {

namespace {
// Atomic because the setting may be changed from any thread while another is opening a connection.
std::atomic<int64_t> busyTimeoutMs{Database::DefaultBusyTimeout.count()};
}  // namespace

std::chrono::milliseconds Database::BusyTimeout() {
    return std::chrono::milliseconds(busyTimeoutMs.load());
}

void Database::SetBusyTimeout(std::chrono::milliseconds wait) {
    // A negative wait is stored as 0, so -5 ms acts like 0: a locked statement fails at once.
    busyTimeoutMs.store(wait.count() < 0 ? 0 : wait.count());
}

namespace {

// Holding the statement in this deleter's unique_ptr finalises it on each way out of Run,
// including a throw from a failed bind, a failed step or the row callback.
struct StatementFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

}  // namespace

int Row::Count() const {
    return sqlite3_column_count(static_cast<sqlite3_stmt*>(_statement));
}

std::string_view Row::Name(int i) const {
    const char* n = sqlite3_column_name(static_cast<sqlite3_stmt*>(_statement), i);
    // SQLite owns the name's bytes, so the view must not outlive the statement; a null name
    // becomes an empty view.
    return n ? std::string_view(n) : std::string_view();
}

bool Row::IsNull(int i) const {
    // Ask this before Text or Int on the same column: those may convert the value, after which
    // SQLite no longer defines the reported type.
    return sqlite3_column_type(static_cast<sqlite3_stmt*>(_statement), i) == SQLITE_NULL;
}

int64_t Row::Int(int i) const {
    return sqlite3_column_int64(static_cast<sqlite3_stmt*>(_statement), i);
}

std::string Row::Text(int i) const {
    auto* s = static_cast<sqlite3_stmt*>(_statement);
    // The text call must come before the byte count, since it may convert the value to UTF-8 and
    // the count is then that of the converted text. Passing the length keeps embedded zero bytes;
    // NULL comes back as an empty string, so only IsNull tells the two apart.
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, i)))
             : std::string();
}

bool DatabaseError::Damaged() const {
    // The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xFF gives 11, SQLITE_CORRUPT.
    return (code & 0xFF) == SQLITE_NOTADB || (code & 0xFF) == SQLITE_CORRUPT;
}

namespace {

// "file:" and the path with every byte outside a few plain characters escaped, so nothing in the
// name can read as a URI option; then the given options.
std::string FileUri(const std::string& path, std::string_view options) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // Unsigned, so bytes from 0x80 up give a Hex index of 0 to 15 and not a negative one. A "?"
    // (0x3F) splits into 3 and 15 and becomes "%3F".
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '.' || c == '_' || c == '-';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += Hex[c >> 4];
            uri += Hex[c & 15];
        }
    }
    return uri + "?" + std::string(options);
}

}  // namespace

Database::Database(const std::filesystem::path& file, int flags) : _file(file) {
    Open(flags, false);
}

Database::Database(const std::filesystem::path& file, Access access) : _file(file) {
    if (access == Access::ReadOnlySnapshot)
        Open(SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, true);
    else
        Open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false);
}

void Database::Open(int flags, bool snapshot) {
    // An absolute path starts with "/", so SQLite never takes it for a "file:" URI with query
    // options, whatever the build's URI setting; the URI flag itself is passed only with a URI
    // made here, its path escaped.
    std::error_code ec;
    std::filesystem::path plain = std::filesystem::absolute(_file, ec);
    // When the path cannot be made absolute, the one given is used unchanged.
    if (ec) plain = _file;
    const std::string name = snapshot ? FileUri(plain.string(), "immutable=1") : plain.string();
    int rc = sqlite3_open_v2(name.c_str(), &_db, snapshot ? flags : flags & ~SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the detailed message; it is
        // copied before the close frees it. Without a handle only the general text for rc is left.
        std::string message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        // The destructor does not run when a constructor throws, so the handle has to be released
        // here.
        sqlite3_close(_db);
        _db = nullptr;
        throw DatabaseError("cannot open the player database " + _file.string() + ": " + message, rc);
    }
    sqlite3_extended_result_codes(_db, 1);
    // The wait is copied into the connection now; a later SetBusyTimeout does not reach it.
    sqlite3_busy_timeout(_db, int(BusyTimeout().count()));
}

std::string Database::QuickCheck() {
    std::string result;
    Query("pragma quick_check", {}, [&](const Row& row) {
        // A damaged file can yield many rows; the first non-empty one is kept.
        if (result.empty()) result = row.Text(0);
    });
    return result.empty() ? "no answer" : result;
}

std::string Database::UseWriteAheadLog() {
    std::string mode;
    Query("pragma journal_mode = wal", {}, [&](const Row& row) { mode = row.Text(0); });
    if (mode == "wal") Execute("pragma synchronous = normal");
    return mode;
}

void Database::Checkpoint() {
    Query("pragma wal_checkpoint(truncate)", {}, [](const Row&) {});
}

void Database::KeepFilesOnClose() {
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

Database::~Database() {
    // sqlite3_close refuses while statements are open; Run finalises its own before returning, so
    // none remain here.
    sqlite3_close(_db);
}

std::string Database::Quote(std::string_view identifier) {
    std::string q = "\"";
    for (char c : identifier) {
        // An inner quote is doubled so that it cannot end the identifier: a"b becomes "a""b".
        if (c == '"') q += '"';
        q += c;
    }
    q += '"';
    return q;
}

int Database::Run(std::string_view sql, const SqlValue* params, size_t count,
                  const std::function<void(const Row&)>* onRow) {
    auto fail = [&](const char* step) -> DatabaseError {
        // The message and code are read while the failed call is still the connection's latest;
        // the statement is finalised only afterwards, during unwinding.
        return DatabaseError(
            _file.string() + ": " + step + " failed: " + sqlite3_errmsg(_db) + " [" + std::string(sql) + "]",
            sqlite3_extended_errcode(_db));
    };
    sqlite3_stmt* raw = nullptr;
    // The length is passed, so sql needs no terminating zero. Only the first statement in the text
    // is compiled, hence one statement per call.
    if (sqlite3_prepare_v2(_db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        throw fail("prepare");
    }
    Statement statement(raw);
    // SQLite treats an unbound parameter as NULL, so a missing value would otherwise go through
    // silently. This error keeps code 0, as it does not come from SQLite.
    if (static_cast<size_t>(sqlite3_bind_parameter_count(raw)) != count) {
        throw DatabaseError(_file.string() + ": statement expects " +
                            std::to_string(sqlite3_bind_parameter_count(raw)) + " values, " +
                            std::to_string(count) + " given [" + std::string(sql) + "]");
    }
    for (size_t i = 0; i < count; ++i) {
        // SQLite numbers parameters from 1, so params[0] goes to index 1.
        const int index = static_cast<int>(i) + 1;
        int rc = std::visit(
            [&](const auto& v) -> int {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::nullptr_t>) {
                    return sqlite3_bind_null(raw, index);
                } else if constexpr (std::is_same_v<V, int64_t>) {
                    return sqlite3_bind_int64(raw, index, v);
                } else if constexpr (std::is_same_v<V, double>) {
                    return sqlite3_bind_double(raw, index, v);
                } else {
                    // SQLITE_TRANSIENT makes SQLite take its own copy of the text. An empty string
                    // has a non-null data pointer, so it is bound as empty text, not as NULL.
                    return sqlite3_bind_text(raw, index, v.data(), static_cast<int>(v.size()),
                                             SQLITE_TRANSIENT);
                }
            },
            params[i]);
        if (rc != SQLITE_OK) throw fail("bind");
    }
    // One Row serves the whole loop: each step changes what it shows, so callbacks must copy what
    // they keep.
    Row row(raw);
    while (true) {
        int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE) break;
        // A lock that outlasts the busy timeout also ends here. Rows stepped before the failure
        // have already been given to the callback.
        if (rc != SQLITE_ROW) throw fail("step");
        if (onRow) (*onRow)(row);
    }
    // SQLite updates this count only for insert, update and delete; after a query or a create
    // table it still shows an earlier statement's count.
    return sqlite3_changes(_db);
}

int Database::Execute(std::string_view sql, std::initializer_list<SqlValue> params) {
    return Run(sql, params.begin(), params.size(), nullptr);
}

void Database::Query(std::string_view sql, std::initializer_list<SqlValue> params,
                     const std::function<void(const Row&)>& onRow) {
    Run(sql, params.begin(), params.size(), &onRow);
}

int64_t Database::LastInsertId() const {
    // Read it directly after the insert, as Insert does, because the next insert on this
    // connection replaces it.
    return sqlite3_last_insert_rowid(_db);
}

void Database::CreateTable(std::string_view table, std::span<const ColumnSpec> columns) {
    auto declaration = [](const ColumnSpec& c) {
        std::string d = Quote(c.name) + " " + std::string(c.type);
        if (c.primaryKey) d += " primary key autoincrement not null";
        return d;
    };
    // An existing table is left untouched by this statement, which is why its columns are compared
    // below.
    _sql = "create table if not exists " + Quote(table) + "(";
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i) _sql += ", ";
        _sql += declaration(columns[i]);
    }
    _sql += ")";
    Execute(_sql);

    // An older file may lack columns added since; add them (SQLite cannot add key columns, so an
    // Id missing from an existing table fails here with SQLite's message).
    std::set<std::string, std::less<>> present;
    // Here the table name is an ordinary function argument, so it can be bound; in create and
    // alter it is an identifier and must be quoted. A table just created lists all its columns,
    // and the loop then adds nothing.
    Query("select name from pragma_table_info(?)", {std::string(table)},
          [&](const Row& row) { present.insert(row.Text(0)); });
    for (const ColumnSpec& c : columns) {
        if (present.count(c.name)) continue;
        // Rows already in the table hold NULL in the new column; the record-mapping Query skips
        // NULLs, so such a field keeps its default.
        _sql = "alter table " + Quote(table) + " add column " + declaration(c);
        Execute(_sql);
    }
}

}  // namespace GameCore
