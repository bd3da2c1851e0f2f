#include "platform/save/SqliteFile.h"

#include "platform/core/Log.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <map>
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

// Whether a failed open is the file's own doing, so that it would fail at every launch and is set aside. The
// surroundings are not: a lock held by another process, a full disk, a folder or file that cannot be written,
// an I/O error, an interruption. Every other failure comes from the content, SQLITE_ERROR too: our fixed
// statements fail on a readable file of ours only through what it holds, as with a header naming a file
// format that does not exist ("unsupported file format"). Running out of memory counts when it happens again
// at a second attempt: a damaged record can ask for more than any phone has.
bool IsSurroundings(int code)
{
    switch (code & 0xff)
    {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_FULL:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_IOERR:
    case SQLITE_INTERRUPT:
    case SQLITE_NOLFS:
    case SQLITE_PROTOCOL:
    case SQLITE_NOMEM:
        return true;
    default:
        return false;
    }
}

// Codes our own checks produced (not SQLite's last error) get a description of their own.
std::string Describe(sqlite3* db, int code)
{
    if (db && sqlite3_errcode(db) == code)
        return EscapeControlCharacters(sqlite3_errmsg(db)); // it may quote names from the file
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

// The full check, not quick_check: only it compares every index with its table, and a damaged last page
// (one byte cut off, one bit flipped) shows up as an index row missing while quick_check says ok. A save
// is small, so the full check costs well under a millisecond.
int IntegrityCheck(sqlite3* db)
{
    SqliteStatement statement = SqlitePrepare(db, "PRAGMA integrity_check;");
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

// Everything about a file's layout that our statements rely on, one text per item: every entry of the
// schema table (tables, indexes, triggers, views), every column with its type, NOT NULL, default and key
// position, and every index with its uniqueness and origin. Two files of the same layout give the same list.
int SchemaShape(sqlite3* db, std::vector<std::string>& shape)
{
    int rc = ReadStrings(db,
                         "SELECT type || '|' || name || '|' || tbl_name FROM sqlite_master "
                         "WHERE name NOT LIKE 'sqlite_stat%';",
                         shape);
    std::vector<std::string> tables;
    if (rc == SQLITE_OK)
        rc = ReadStrings(
            db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%';", tables);
    for (size_t i = 0; rc == SQLITE_OK && i < tables.size(); ++i)
    {
        SqliteStatement columns = SqlitePrepare(
            db, "SELECT ?1 || '|' || cid || '|' || name || '|' || type || '|' || \"notnull\" || '|' || "
                "ifnull(dflt_value, '-') || '|' || pk FROM pragma_table_info(?1) UNION ALL "
                "SELECT ?1 || '|index|' || \"unique\" || '|' || origin || '|' || partial FROM "
                "pragma_index_list(?1);");
        if (!columns)
            return sqlite3_errcode(db);
        SqliteBindText(columns.get(), 1, tables[i]);
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW)
            shape.push_back(SqliteColumnText(columns.get(), 0));
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    std::sort(shape.begin(), shape.end());
    return rc;
}

// Every entry of the schema table with the statement that made it. The shape follows from these alone, so a
// file whose entries read exactly like a fresh file's has that file's shape.
int SchemaEntries(sqlite3* db, std::vector<std::string>& entries)
{
    int rc = ReadStrings(
        db,
        "SELECT type || '|' || name || '|' || tbl_name || '|' || ifnull(sql, '-') FROM sqlite_master "
        "WHERE name NOT LIKE 'sqlite_stat%';",
        entries);
    std::sort(entries.begin(), entries.end());
    return rc;
}

using SchemaReader = int (*)(sqlite3*, std::vector<std::string>&);

// What `read` finds in a fresh file of this schema, made once in memory; empty when it cannot be made.
// Remembered by the schema's statements, which are all a fresh file is made of: a schema object can be
// given another layout, or another made where a freed one lived.
const std::vector<std::string>& OfFreshFile(const SqliteSchema& schema, SchemaReader read)
{
    static std::map<std::pair<std::string, SchemaReader>, std::vector<std::string>> made;
    auto found = made.find({std::string(schema.CreateSql), read});
    if (found != made.end())
        return found->second;
    std::vector<std::string> result;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK)
    {
        SqliteHandle reference(raw);
        if (CreateSchema(reference.get(), schema) != SQLITE_OK || read(reference.get(), result) != SQLITE_OK)
            result.clear();
    }
    else
        sqlite3_close_v2(raw);
    return made.emplace(std::make_pair(std::string(schema.CreateSql), read), std::move(result)).first->second;
}

bool IsNameCharacter(char c, bool first)
{
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (!first && c >= '0' && c <= '9');
}

std::string Upper(std::string_view word)
{
    std::string upper(word);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size())
    {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        const size_t start = at;
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        if (at > start)
            words.push_back(text.substr(start, at - start));
    }
    return words;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

constexpr std::string_view COLUMN_TYPES[] = {"INTEGER", "TEXT", "REAL", "BLOB"};
constexpr std::string_view COLUMN_CONSTRAINTS[] = {"NOT", "NULL", "PRIMARY", "KEY"};
constexpr std::string_view TABLE_CONSTRAINTS[] = {"PRIMARY", "UNIQUE", "CHECK", "FOREIGN", "CONSTRAINT"};

template <size_t N> bool IsOneOf(std::string_view word, const std::string_view (&words)[N])
{
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

// The schema table entries of one "CREATE TABLE name(column, ...)" statement, appended to `entries`; false
// when the statement says anything this reading does not know.
bool EntriesOfTable(std::string_view statement, std::vector<std::string>& entries)
{
    constexpr std::string_view CREATE = "CREATE TABLE ";
    if (statement.substr(0, CREATE.size()) != CREATE || statement.back() != ')')
        return false;
    size_t at = CREATE.size();
    const size_t nameStart = at;
    while (at < statement.size() && IsNameCharacter(statement[at], at == nameStart))
        ++at;
    if (at == nameStart || statement[at] != '(')
        return false;
    const std::string_view name = statement.substr(nameStart, at - nameStart);
    const std::string_view body = statement.substr(at + 1, statement.size() - at - 2);
    if (body.find_first_of("()'\"`[];-/") != std::string_view::npos)
        return false;
    bool keyIsRowid = true;
    int keys = 0;
    for (size_t start = 0; start <= body.size();)
    {
        const size_t comma = std::min(body.find(',', start), body.size());
        const std::vector<std::string_view> words = Words(body.substr(start, comma - start));
        start = comma + 1;
        if (words.size() < 2)
            return false;
        std::vector<std::string> upper;
        for (std::string_view word : words)
            upper.push_back(Upper(word));
        // A table constraint: left to SQLite.
        if (IsOneOf(upper[0], TABLE_CONSTRAINTS))
            return false;
        size_t typeEnd = 1;
        while (typeEnd < upper.size() && IsOneOf(upper[typeEnd], COLUMN_TYPES))
            ++typeEnd;
        for (size_t i = typeEnd; i < upper.size(); ++i)
            if (!IsOneOf(upper[i], COLUMN_CONSTRAINTS))
                return false;
        const auto primary = std::find(upper.begin() + typeEnd, upper.end(), "PRIMARY");
        if (primary == upper.end())
            continue;
        if (std::next(primary) == upper.end() || *std::next(primary) != "KEY" || ++keys > 1)
            return false;
        // A key on a column declared exactly INTEGER is the rowid itself and needs no index.
        keyIsRowid = typeEnd == 2 && upper[1] == "INTEGER";
    }
    const std::string table(name);
    entries.push_back("table|" + table + "|" + table + "|" + std::string(statement));
    if (keys == 1 && !keyIsRowid)
        entries.push_back("index|sqlite_autoindex_" + table + "_1|" + table + "|-");
    return true;
}

const std::vector<std::string>& FreshEntries(const SqliteSchema& schema)
{
    static std::map<std::string, std::vector<std::string>, std::less<>> read; // by statements, as above
    auto found = read.find(schema.CreateSql);
    if (found == read.end())
    {
        std::vector<std::string> entries = SqliteEntriesOfStatements(schema);
        found = read.emplace(std::string(schema.CreateSql),
                             entries.empty() ? OfFreshFile(schema, SchemaEntries) : std::move(entries))
                    .first;
    }
    return found->second;
}

// Names, types, keys and indexes all as we make them: a file of another program that merely uses our table
// and column names (no key on `key`, say) is not ours, and would refuse our writes. A file made by us has
// the very statements of a fresh one and needs no more (far cheaper than the full shape, of both files);
// any other is compared column by column.
int CheckShape(sqlite3* db, const SqliteSchema& schema)
{
    std::vector<std::string> shape;
    int rc = SchemaEntries(db, shape);
    if (rc != SQLITE_OK)
        return rc;
    const std::vector<std::string>& expectedEntries = FreshEntries(schema);
    if (!expectedEntries.empty() && shape == expectedEntries)
        return SQLITE_OK;
    shape.clear();
    rc = SchemaShape(db, shape);
    if (rc != SQLITE_OK)
        return rc;
    const std::vector<std::string>& expected = OfFreshFile(schema, SchemaShape);
    return !expected.empty() && shape == expected ? SQLITE_OK : SQLITE_NOTADB;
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
    if ((rc = CheckShape(db, schema)) != SQLITE_OK)
        return rc;
    return CheckVersion(db, schema.FormatVersion);
}

// WAL: a commit appends to one log and needs a single sync, and readers never block the writer.
// Where WAL cannot be had (a file system without shared memory) the default journal still works.
//
// A file whose commits are not synced keeps its log when it closes: the checkpoint at close would sync
// the log and the file (two syncs on every exit, a fresh log and its synced header at every launch)
// for durability the file never asked for. The log is replayed at the next open and folded in by
// SQLite's automatic checkpoint as it grows. Files that sync every commit are left as they were.
//
// The first connection of a launch reads the whole kept log to rebuild its index, about a millisecond per
// megabyte: at SQLite's default of 1000 pages a log kept across launches costs up to 4 ms at every start.
// A checkpoint every UNSYNCED_CHECKPOINT_PAGES keeps that below a millisecond, for two syncs about every
// 16th launch (a launch adds a dozen pages to the notifications' log).
[[maybe_unused]] constexpr int UNSYNCED_CHECKPOINT_PAGES = 200; // not in the browser: no log there

int ApplyJournal(sqlite3* db, bool syncEveryCommit)
{
#ifdef __EMSCRIPTEN__
    // In the browser the files live in memory and are copied to IndexedDB between frames, all in one go:
    // a rollback journal exists only inside a commit, so every copy holds whole databases and no log.
    (void)syncEveryCommit;
    return SqliteExec(db, "PRAGMA journal_mode=DELETE;");
#else
    SqliteExec(db, "PRAGMA journal_mode=WAL;");
    if (!syncEveryCommit)
    {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_wal_autocheckpoint(db, UNSYNCED_CHECKPOINT_PAGES);
    }
    return SqliteExec(db, syncEveryCommit ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;");
#endif
}

// Every check runs before the journal switch (the first write to an existing file), so that a damaged or
// foreign file is set aside exactly as it was found.
int Prepare(sqlite3* db, const SqliteOpenOptions& options, bool inMemory)
{
    int rc = inMemory ? SQLITE_OK : IntegrityCheck(db);
    // Writable when opened (TryOpen checks that) but read-only once its header is read: the header names a
    // write format newer than SQLite's (byte 18 above 2), so the file refuses every write, at every launch.
    if (rc == SQLITE_OK && sqlite3_db_readonly(db, "main") == 1)
        rc = SQLITE_NOTADB;
    // Set before a new file gets its layout, so that making it syncs no more than its commits will: the
    // level changes nothing in the file.
    if (rc == SQLITE_OK && !inMemory && !options.SyncEveryCommit)
        rc = SqliteExec(db, "PRAGMA synchronous=NORMAL;");
    if (rc == SQLITE_OK)
        rc = AdoptSchema(db, *options.Schema);
    if (rc == SQLITE_OK && options.Load)
        rc = options.Load(db);
    if (rc == SQLITE_OK && !inMemory)
        rc = ApplyJournal(db, options.SyncEveryCommit);
    return rc;
}

// A connection's page cache otherwise starts with room for 20 pages, each written to at once, where our
// files have a handful: every fresh page of memory costs a launch a page fault. Without that room pages are
// allocated as they are read. SQLite takes settings only before its first connection; later they fail
// harmlessly.
void ConfigureSqliteOnce()
{
    static const bool configured = []
    {
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        return true;
    }();
    (void)configured;
}

Attempt TryOpen(const std::string& name, const SqliteOpenOptions& options, bool inMemory)
{
    ConfigureSqliteOnce();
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
    result.Error =
        EscapeControlCharacters(std::string(label) + ": cannot open " + file.string() + ": " + message);
    return result;
}

// Closing the last connection to a file in WAL mode checkpoints the log into it: not into a file that is set
// aside (it must keep the bytes it was found with), nor into one that failed a check.
void CloseWithoutCheckpoint(SqliteHandle& db)
{
    if (db)
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db.reset();
}

SqliteOpenResult ReplaceDamaged(const fs::path& file, const SqliteOpenOptions& options, Attempt damaged)
{
    fs::path movedTo;
    std::string error;
    const bool moved = MoveAside(file, "corrupt", movedTo, error);
    CloseWithoutCheckpoint(damaged.Failed);
    if (!moved)
        return Failure(options.Label, file, error);
    const std::string& why = damaged.Message;
    Log::Error(EscapeControlCharacters(
        fmt::format("{}: {} cannot be read ({}); moved it to {} and started a fresh one", options.Label,
                    file.string(), why, movedTo.string())));
    Attempt fresh = TryOpen(file.string(), options, false);
    if (!fresh.Db)
        return Failure(options.Label, file, fresh.Message, movedTo);
    return {std::move(fresh.Db), movedTo, {}};
}
} // namespace

std::vector<std::string> SqliteEntriesOfStatements(const SqliteSchema& schema)
{
    std::vector<std::string> entries;
    const std::string all = std::string(META_CREATE_SQL) + std::string(schema.CreateSql);
    std::string_view rest = all;
    while (!rest.empty())
    {
        const size_t end = std::min(rest.find(';'), rest.size());
        const std::string_view statement = Trimmed(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (!statement.empty() && !EntriesOfTable(statement, entries))
            return {};
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

SqliteOpenResult OpenSqliteFile(const fs::path& file, const SqliteOpenOptions& options)
{
    std::string error;
    if (!EnsureFolder(file, error))
        return Failure(options.Label, file, error);
    Attempt attempt = TryOpen(file.string(), options, false);
    bool damaged = !attempt.Db && !IsSurroundings(attempt.Code);
    if (!attempt.Db && (attempt.Code & 0xff) == SQLITE_NOMEM)
    {
        CloseWithoutCheckpoint(attempt.Failed);
        attempt = TryOpen(file.string(), options, false);
        damaged = !attempt.Db && ((attempt.Code & 0xff) == SQLITE_NOMEM || !IsSurroundings(attempt.Code));
    }
    if (attempt.Db)
        return {std::move(attempt.Db), {}, {}};
    if (!damaged || !Exists(file))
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
