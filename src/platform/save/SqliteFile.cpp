#include "platform/save/SqliteFile.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
constexpr const char* META_CREATE_SQL = "CREATE TABLE meta(name TEXT PRIMARY KEY, value INTEGER NOT NULL);";
constexpr std::string_view VERSION_NAME = "format_version";
constexpr const char* COMPANION_SUFFIXES[] = {"-wal", "-shm", "-journal"};
constexpr int BUSY_TIMEOUT_MS = 2000;

struct Attempt
{
    SqliteHandle Db;
    int Code = SQLITE_OK;
    std::string Message;
    // A failed attempt keeps its connection open: closing it deletes the -wal beside a damaged file,
    // and that log may hold the only copy of recent progress. It is closed after the move aside.
    SqliteHandle Failed;
};

bool IsDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Codes our own checks produced (not SQLite's last error) get a description of their own.
std::string Describe(sqlite3* db, int code)
{
    if (db && sqlite3_errcode(db) == code)
        return sqlite3_errmsg(db);
    if (code == SQLITE_CORRUPT)
        return "integrity check failed";
    if (code == SQLITE_NOTADB)
        return "not a database of ours";
    return sqlite3_errstr(code);
}

Attempt Fail(SqliteHandle db, int code)
{
    std::string message = Describe(db.get(), code);
    return {nullptr, code, std::move(message), std::move(db)};
}

int QuickCheck(sqlite3* db)
{
    SqliteStatement statement = SqlitePrepare(db, "PRAGMA quick_check;");
    if (!statement)
        return sqlite3_errcode(db);
    int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW)
        return SqliteColumnText(statement.get(), 0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
    return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
}

int ReadStrings(sqlite3* db, const std::string& sql, std::vector<std::string>& out)
{
    SqliteStatement statement = SqlitePrepare(db, sql);
    if (!statement)
        return sqlite3_errcode(db);
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
        out.push_back(SqliteColumnText(statement.get(), 0));
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int CreateSchema(sqlite3* db, const SqliteSchema& schema)
{
    const std::string sql = std::string("BEGIN;") + META_CREATE_SQL + std::string(schema.CreateSql) +
                            "INSERT INTO meta(name, value) VALUES('" + std::string(VERSION_NAME) + "', " +
                            std::to_string(schema.FormatVersion) + ");COMMIT;";
    int rc = SqliteExec(db, sql.c_str());
    if (rc != SQLITE_OK)
        SqliteExec(db, "ROLLBACK;");
    return rc;
}

bool SameTableSet(std::vector<std::string> found, const SqliteSchema& schema)
{
    std::vector<std::string> expected{"meta"};
    for (const SqliteTable& table : schema.Tables)
        expected.push_back(table.Name);
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    return found == expected;
}

int CheckColumns(sqlite3* db, const SqliteTable& table)
{
    std::vector<std::string> columns;
    int rc = ReadStrings(db, "SELECT name FROM pragma_table_info('" + table.Name + "');", columns);
    if (rc != SQLITE_OK)
        return rc;
    return columns == table.Columns ? SQLITE_OK : SQLITE_NOTADB;
}

int CheckVersion(sqlite3* db, int version)
{
    std::vector<std::string> values;
    int rc =
        ReadStrings(db, "SELECT value FROM meta WHERE name = '" + std::string(VERSION_NAME) + "';", values);
    if (rc != SQLITE_OK)
        return rc;
    return values.size() == 1 && values[0] == std::to_string(version) ? SQLITE_OK : SQLITE_NOTADB;
}

// A file with no tables is a new (or zero-length) database and gets our layout; anything else must match it
// exactly, or it is somebody else's file (SQLITE_NOTADB).
int AdoptSchema(sqlite3* db, const SqliteSchema& schema)
{
    std::vector<std::string> tables;
    int rc = ReadStrings(
        db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%';", tables);
    if (rc != SQLITE_OK)
        return rc;
    if (tables.empty())
        return CreateSchema(db, schema);
    if (!SameTableSet(tables, schema))
        return SQLITE_NOTADB;
    for (const SqliteTable& table : schema.Tables)
        if ((rc = CheckColumns(db, table)) != SQLITE_OK)
            return rc;
    return CheckVersion(db, schema.FormatVersion);
}

// WAL: a commit appends to one log and needs a single sync, and readers never block the writer.
// Where WAL cannot be had (a file system without shared memory) the default journal still works.
int ApplyJournal(sqlite3* db, bool syncEveryCommit)
{
    SqliteExec(db, "PRAGMA journal_mode=WAL;");
    return SqliteExec(db, syncEveryCommit ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;");
}

// Schema checks run before the journal switch so that a foreign file is not written to before it is set
// aside.
int Prepare(sqlite3* db, const SqliteOpenOptions& options, bool inMemory)
{
    int rc = inMemory ? SQLITE_OK : QuickCheck(db);
    if (rc == SQLITE_OK)
        rc = AdoptSchema(db, *options.Schema);
    if (rc == SQLITE_OK && options.Load)
        rc = options.Load(db);
    if (rc == SQLITE_OK && !inMemory)
        rc = ApplyJournal(db, options.SyncEveryCommit);
    return rc;
}

Attempt TryOpen(const std::string& name, const SqliteOpenOptions& options, bool inMemory)
{
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteHandle db(raw);
    if (rc != SQLITE_OK)
        return Fail(std::move(db), rc);
    sqlite3_busy_timeout(db.get(), BUSY_TIMEOUT_MS);
    sqlite3_extended_result_codes(db.get(), 1);
    // SQLite quietly falls back to read-only when the file denies writing; our saves would then fail later.
    if (sqlite3_db_readonly(db.get(), "main") == 1)
        return {nullptr, SQLITE_READONLY, "the file is read-only", std::move(db)};
    rc = Prepare(db.get(), options, inMemory);
    if (rc != SQLITE_OK)
        return Fail(std::move(db), rc);
    return {std::move(db), SQLITE_OK, {}, nullptr};
}

std::string Timestamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

bool FamilyExists(const fs::path& path)
{
    if (Exists(path))
        return true;
    return std::any_of(std::begin(COMPANION_SUFFIXES), std::end(COMPANION_SUFFIXES),
                       [&](const char* suffix) { return Exists(fs::path(path.string() + suffix)); });
}

// Never overwrites an earlier file set aside: a second one within the same second gets a numbered name.
fs::path FreeAsideName(const fs::path& file, std::string_view why)
{
    const std::string base = file.string() + "." + std::string(why) + "-" + Timestamp();
    fs::path candidate = base;
    for (int n = 2; FamilyExists(candidate); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

bool Rename(const fs::path& from, const fs::path& to, std::string& error)
{
    std::error_code code;
    fs::rename(from, to, code);
    if (code)
        error = "cannot move damaged " + from.string() + " aside: " + code.message();
    return !code;
}

// The log files go first and with it: a stale -wal left beside the fresh database would be replayed into it.
// If anything cannot be moved the damaged file stays where it is, and the next launch tries again.
bool MoveAside(const fs::path& file, std::string_view why, fs::path& movedTo, std::string& error)
{
    movedTo = FreeAsideName(file, why);
    for (const char* suffix : COMPANION_SUFFIXES)
    {
        const fs::path companion = file.string() + suffix;
        if (Exists(companion) && !Rename(companion, movedTo.string() + suffix, error))
            return false;
    }
    return Rename(file, movedTo, error);
}

bool EnsureFolder(const fs::path& file, std::string& error)
{
    const fs::path folder = file.parent_path();
    if (folder.empty())
        return true;
    std::error_code code;
    fs::create_directories(folder, code);
    if (code || !fs::is_directory(folder, code))
    {
        error = "cannot create folder " + folder.string() + (code ? ": " + code.message() : "");
        return false;
    }
    return true;
}

SqliteOpenResult Failure(std::string_view label, const fs::path& file, const std::string& message,
                         fs::path movedTo = {})
{
    SqliteOpenResult result;
    result.MovedTo = std::move(movedTo);
    result.Error = std::string(label) + ": cannot open " + file.string() + ": " + message;
    return result;
}

SqliteOpenResult ReplaceDamaged(const fs::path& file, const SqliteOpenOptions& options, Attempt damaged)
{
    fs::path movedTo;
    std::string error;
    const bool moved = MoveAside(file, "corrupt", movedTo, error);
    damaged.Failed.reset();
    if (!moved)
        return Failure(options.Label, file, error);
    const std::string& why = damaged.Message;
    Log::Error("{}: {} cannot be read ({}); moved it to {} and started a fresh one", options.Label,
               file.string(), why, movedTo.string());
    Attempt fresh = TryOpen(file.string(), options, false);
    if (!fresh.Db)
        return Failure(options.Label, file, fresh.Message, movedTo);
    return {std::move(fresh.Db), movedTo, {}};
}
} // namespace

SqliteOpenResult OpenSqliteFile(const fs::path& file, const SqliteOpenOptions& options)
{
    std::string error;
    if (!EnsureFolder(file, error))
        return Failure(options.Label, file, error);
    Attempt attempt = TryOpen(file.string(), options, false);
    if (attempt.Db)
        return {std::move(attempt.Db), {}, {}};
    if (!IsDamage(attempt.Code) || !Exists(file))
        return Failure(options.Label, file, attempt.Message);
    return ReplaceDamaged(file, options, std::move(attempt));
}

bool MoveSqliteFileAside(const fs::path& file, std::string_view why, fs::path& movedTo, std::string& error)
{
    if (!FamilyExists(file))
        return true;
    return MoveAside(file, why, movedTo, error);
}

SqliteOpenResult OpenSqliteMemory(const SqliteOpenOptions& options)
{
    Attempt attempt = TryOpen(":memory:", options, true);
    if (!attempt.Db)
        return Failure(options.Label, ":memory:", attempt.Message);
    return {std::move(attempt.Db), {}, {}};
}

SqliteOpenResult OpenSqliteFileOrMemory(const fs::path& file, const SqliteOpenOptions& options,
                                        std::string_view keptInMemory)
{
    if (file.empty())
        return OpenSqliteMemory(options);
    SqliteOpenResult opened = OpenSqliteFile(file, options);
    if (opened.Db)
        return opened;
    Log::Error("{}; {} are kept in memory this session", opened.Error, keptInMemory);
    SqliteOpenResult inMemory = OpenSqliteMemory(options);
    inMemory.MovedTo =
        std::move(opened.MovedTo); // the damaged file did go, even if no fresh one could be made
    return inMemory;
}

int SqliteExec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

SqliteStatement SqlitePrepare(sqlite3* db, std::string_view sql)
{
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw,
                       nullptr);
    return SqliteStatement(raw);
}

int SqliteBindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string SqliteColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}
