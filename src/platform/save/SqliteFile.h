#pragma once
// Internal to platform: opening the game's SQLite files and setting damaged ones aside.
// The only header that may name SQLite types; game code and public platform headers never include it.

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SqliteCloser
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

struct SqliteTable
{
    std::string Name;
    std::vector<std::string> Columns;
};

// The layout a file must have to count as ours. Every file also gets a `meta` table holding FormatVersion.
struct SqliteSchema
{
    std::string_view CreateSql;
    std::vector<SqliteTable> Tables;
    int FormatVersion = 1;
};

struct SqliteOpenOptions
{
    std::string_view Label; // names the file in log lines, e.g. "Preferences"
    const SqliteSchema* Schema = nullptr;
    // FULL makes every commit survive a power cut; NORMAL only an application crash, for a cheaper commit
    // (no sync at all on most commits, and none when the file closes: its log stays beside it).
    bool SyncEveryCommit = true;
    // Reads the content once the layout is verified; returning a damage code (SQLITE_CORRUPT, SQLITE_NOTADB)
    // sets the file aside like any other damage.
    std::function<int(sqlite3*)> Load;
};

struct SqliteOpenResult
{
    SqliteHandle Db;               // null on failure
    std::filesystem::path MovedTo; // where a damaged file was set aside, empty when none was
    std::string Error;             // why Db is null
};

// Opens (or creates) `file`. A file that is not a readable database of this schema is renamed to
// "<file>.corrupt-<YYYYmmdd-HHMMSS>" (with its -wal/-shm/-journal beside it), one error line is logged,
// and a fresh database is created in its place. Never throws.
SqliteOpenResult OpenSqliteFile(const std::filesystem::path& file, const SqliteOpenOptions& options);
// Renames `file` and its -wal/-shm/-journal to "<file>.<why>-<YYYYmmdd-HHMMSS>". Nothing to move is success
// with an empty movedTo.
bool MoveSqliteFileAside(const std::filesystem::path& file, std::string_view why,
                         std::filesystem::path& movedTo, std::string& error);
// The same layout and load, in memory.
SqliteOpenResult OpenSqliteMemory(const SqliteOpenOptions& options);
// For files the game can do without for a session: opens `file` as OpenSqliteFile does, or in memory when
// `file` is empty. A file that cannot be opened gets one error line, "<why>; <keptInMemory> are kept in
// memory this session", and the database is made in memory instead; MovedTo still names where a damaged
// file was set aside. Db is null only when memory fails too.
SqliteOpenResult OpenSqliteFileOrMemory(const std::filesystem::path& file, const SqliteOpenOptions& options,
                                        std::string_view keptInMemory);

// What the schema table of a fresh file of `schema` holds, read off its statements without making one: one
// "type|name|table|statement" text per entry ("-" for no statement), sorted. Empty when a statement says more
// than plain typed columns and one primary key; such a schema is checked against a fresh file made in memory.
std::vector<std::string> SqliteEntriesOfStatements(const SqliteSchema& schema);

// Small conveniences; each returns the SQLite result code.
int SqliteExec(sqlite3* db, const char* sql);
SqliteStatement SqlitePrepare(sqlite3* db, std::string_view sql); // null on failure
int SqliteBindText(sqlite3_stmt* statement, int index, std::string_view text);
std::string SqliteColumnText(sqlite3_stmt* statement, int column);
