/*
 * Keeps named whole numbers, numbers and texts in memory and saves them to an SQLite table.
 * Opening reads the rows into m_Entries and prepares the one write statement; from then on the
 * getters answer from memory alone. Setters change an entry through Slot, which queues it in
 * m_Pending, and Flush writes that queue in a single transaction. The queue holds pointers into
 * m_Entries, so a queued entry must stay in place until it is flushed. A value of the wrong kind
 * or range is reported once per key and replaced for the caller, while the stored value stays as
 * it was.
 */
#include "platform/save/PreferenceStore.h"

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/save/SqliteFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace
{
// Stored in the kind column; equal to the index of the alternative in PreferenceStore::Value.
constexpr int KIND_INT = 0;
constexpr int KIND_FLOAT = 1;
constexpr int KIND_STRING = 2;

// Parameter numbers of UPSERT_SQL, which SQLite counts from 1. Result columns count from 0, so the
// key is 1 here but 0 in LoadRow.
constexpr int COLUMN_KEY = 1;
constexpr int COLUMN_KIND = 2;
constexpr int COLUMN_INT = 3;
constexpr int COLUMN_FLOAT = 4;
constexpr int COLUMN_TEXT = 5;

// One row per key, with the value in the column its kind calls for and NULL in the other two. The
// column list repeats the CREATE TABLE statement, so the two change together.
const SqliteSchema PREFS_SCHEMA{
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, int_value INTEGER, float_value REAL, "
    "text_value TEXT);",
    {{"prefs", {"key", "kind", "int_value", "float_value", "text_value"}}},
    1};

// A conflict replaces all the value columns, not just the one in use, so a key that turns from a
// text into a number leaves no old text behind.
constexpr std::string_view UPSERT_SQL =
    "INSERT INTO prefs(key, kind, int_value, float_value, text_value) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value, "
    "float_value = excluded.float_value, text_value = excluded.text_value;";
constexpr std::string_view SELECT_SQL = "SELECT key, kind, int_value, float_value, text_value FROM prefs;";

// The view points into SQLite's own memory and is good only until the statement steps on or is
// finalized, so callers copy it. The text is fetched before its length because fetching may
// convert the value. NULL gives an empty view.
std::string_view ColumnView(sqlite3_stmt* row, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(row, column)))
                : std::string_view();
}

// SQLite stores a NaN as NULL, so a float row without a value was a NaN.
float ColumnFloat(sqlite3_stmt* row, int column)
{
    if (sqlite3_column_type(row, column) == SQLITE_NULL)
        return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(sqlite3_column_double(row, column));
}
} // namespace

void PreferenceStore::DbCloser::operator()(sqlite3* db) const
{
    // Unlike sqlite3_close, this variant accepts a connection with statements still open and
    // closes it once the last one is finalized.
    sqlite3_close_v2(db);
}
void PreferenceStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

// Throws std::runtime_error when no database can be opened; OpenOrKeepInMemory is the variant that
// falls back.
std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& file)
{
    return Create(file, false);
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenOrKeepInMemory(const std::filesystem::path& file)
{
    try
    {
        return Open(file);
    }
    catch (const std::runtime_error& e)
    {
        // The copy has to follow InMemory, whose load clears m_Entries. Rows copied this way are
        // not pending, and later flushes go to the memory database, not to the file.
        std::unique_ptr<PreferenceStore> store = InMemory();
        const bool read = store->ReadOnlyCopyOf(file);
        // The addition about a new game is made only when a file exists but could not be read;
        // with no file there was no progress to lose.
        Log::Error(
            "{}; playing on with the progress in memory: nothing of this session will be saved{}", e.what(),
            read || !std::filesystem::exists(file) ? "" : " (nor could the save be read: a new game starts)");
        return store;
    }
}

namespace
{
// A file name as an SQLite URI path: everything but unreserved characters and slashes percent-encoded.
std::string UriPath(const std::string& path)
{
    std::string uri;
    // Characters such as '?', '#' and '%' have a meaning in a URI and would cut the path short or
    // alter it. A space becomes %20. The unsigned type matters: isalnum is undefined for negative
    // values, which bytes above 127 would be as a signed char.
    for (unsigned char c : path)
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            uri += static_cast<char>(c);
        else
            uri += fmt::format("%{:02X}", c);
    return uri;
}
} // namespace

// Reads the rows of a save that cannot be written to. A file that does not answer as a plain read-only
// database is read as immutable, which SQLite can do without the journal files a read needs beside it.
bool PreferenceStore::ReadOnlyCopyOf(const std::filesystem::path& file)
{
    if (!std::filesystem::exists(file))
        return false;
    for (const char* mode : {"?mode=ro", "?immutable=1"})
    {
        sqlite3* raw = nullptr;
        const std::string uri = "file:" + UriPath(std::filesystem::absolute(file).string()) + mode;
        const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        // Takes ownership before the result is checked, since SQLite usually hands out a
        // connection even when opening fails, and that one must be closed too.
        SqliteHandle db(raw);
        if (rc != SQLITE_OK)
            continue;
        // Opening does not yet read the file, so a file that is no database may fail only here.
        // The statement is declared after the connection and therefore goes first.
        SqliteStatement rows = SqlitePrepare(db.get(), SELECT_SQL);
        if (!rows)
            continue;
        // LoadRow fills m_Entries directly, so the present entries are put by and come back if the
        // reading breaks off before SQLITE_DONE.
        EntryMap read;
        std::swap(read, m_Entries);
        int step;
        while ((step = sqlite3_step(rows.get())) == SQLITE_ROW)
            LoadRow(rows.get());
        if (step == SQLITE_DONE)
            return true;
        std::swap(read, m_Entries); // half a file is no save: start from nothing
    }
    return false;
}

// Returns the file's new path, and turns a failed move into an exception.
std::filesystem::path PreferenceStore::SetAside(const std::filesystem::path& file, std::string_view why)
{
    std::filesystem::path movedTo;
    std::string error;
    if (!MoveSqliteFileAside(file, why, movedTo, error))
        throw std::runtime_error(error);
    return movedTo;
}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory()
{
    return Create({}, true);
}

std::unique_ptr<PreferenceStore> PreferenceStore::Create(const std::filesystem::path& file, bool inMemory)
{
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    SqliteOpenOptions options;
    options.Label = "Preferences";
    options.Schema = &PREFS_SCHEMA;
    options.SyncEveryCommit = true; // a flush that reports success must survive a power cut
    store->m_File = file;
    // The write statement is prepared with the load, before the file is changed in any way: a file that
    // cannot take our writes is not ours, and is set aside like any other.
    options.Load = [raw = store.get()](sqlite3* db)
    {
        // Runs inside the open call, possibly more than once, and its result tells the opener
        // whether the file will do.
        int rc = raw->Load(db);
        if (rc != SQLITE_OK)
            return rc;
        // Hands the statement from one owning type to the other; without release both would
        // finalize it.
        raw->m_Upsert.reset(SqlitePrepare(db, UPSERT_SQL).release());
        return raw->m_Upsert ? SQLITE_OK : SQLITE_NOTADB;
    };
    SqliteOpenResult opened = inMemory ? OpenSqliteMemory(options) : OpenSqliteFile(file, options);
    if (!opened.Db)
        throw std::runtime_error(opened.Error);
    store->m_CorruptFileMovedTo = std::move(opened.MovedTo);
    // From here the store owns the connection that m_Upsert was prepared on.
    store->m_Db.reset(opened.Db.release());
    if (!store->m_Upsert) // cannot happen: the load above prepared it on this connection
        throw std::runtime_error("Preferences: cannot prepare writes to " + file.string());
    return store;
}

PreferenceStore::~PreferenceStore()
{
    // Saves what no flush has written yet. This can call m_Committed, so whatever that callback
    // uses must still exist. A store whose opening failed has nothing pending and skips this,
    // having no connection.
    if (!m_Pending.empty())
        Flush();
    m_Upsert.reset(); // before the connection it belongs to
}

// Starts from nothing each time, so rows from an attempt that broke off halfway do not mix with
// the next one's. Returns SQLITE_OK or the SQLite error that stopped it.
int PreferenceStore::Load(sqlite3* db)
{
    m_Entries.clear();
    m_Pending.clear();
    m_Upsert.reset(); // a statement of an earlier attempt's connection, about to be closed
    SqliteStatement rows = SqlitePrepare(db, SELECT_SQL);
    if (!rows)
        return sqlite3_errcode(db);
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW)
        LoadRow(rows.get());
    // A finished read ends in SQLITE_DONE, which callers expect as SQLITE_OK; other codes pass
    // through.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Writes into m_Entries without going through Slot, so loaded values are not queued to be saved
// again.
void PreferenceStore::LoadRow(sqlite3_stmt* row)
{
    std::string key(ColumnView(row, 0));
    switch (sqlite3_column_int(row, 1))
    {
    case KIND_INT:
        m_Entries[std::move(key)].Stored = sqlite3_column_int(row, 2);
        break;
    case KIND_FLOAT:
        m_Entries[std::move(key)].Stored = ColumnFloat(row, 3);
        break;
    case KIND_STRING:
        m_Entries[std::move(key)].Stored = std::string(ColumnView(row, 4));
        break;
    // The row stays in the file but gets no entry, so the key reads as missing until a setter
    // overwrites it.
    default:
        Log::Warning("Preferences: skipped {} of unknown kind {}", EscapeControlCharacters(key),
                     sqlite3_column_int(row, 1));
    }
}

const PreferenceStore::Value* PreferenceStore::Find(std::string_view key) const
{
    auto found = m_Entries.find(key);
    return found == m_Entries.end() ? nullptr : &found->second.Stored;
}

// Finds or creates the entry and queues it before the caller has stored the value, so each caller
// must assign one straight away. It returns key and value together because the queue needs both
// for writing.
PreferenceStore::EntryMap::value_type& PreferenceStore::Slot(const std::string& key)
{
    auto found = m_Entries.find(key);
    if (found == m_Entries.end())
        found = m_Entries.try_emplace(key).first;
    MarkPending(*found);
    return *found;
}

// The flag keeps an entry in the queue at most once: a key set three times between flushes is
// written once, with its last value.
void PreferenceStore::MarkPending(EntryMap::value_type& node)
{
    if (node.second.Pending)
        return;
    node.second.Pending = true;
    m_Pending.push_back(&node);
}

// A missing key gives the default silently; a value of another kind gives it with a warning,
// without conversion. The m_NonNegative test is asked only about negative values, so -5 is
// returned as it is for a key the test does not claim.
int PreferenceStore::GetInt(const std::string& key, int defaultValue) const
{
    const Value* value = Find(key);
    if (!value)
        return defaultValue;
    const int* stored = std::get_if<int>(value);
    if (!stored)
        return WrongValue(key, *value, "a whole number", defaultValue);
    if (*stored < 0 && m_NonNegative && m_NonNegative(key))
        return WrongValue(key, *value, "a whole number of at least 0", defaultValue);
    return *stored;
}

void PreferenceStore::SetInt(const std::string& key, int value)
{
    Slot(key).second.Stored = value;
}

// In the last check the negated comparison also catches NaN, for which >= is false. The isinf test
// is there for positive infinity, which would pass as a number of at least 0.
float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const
{
    const Value* value = Find(key);
    if (!value)
        return defaultValue;
    const float* stored = std::get_if<float>(value);
    if (!stored)
        return WrongValue(key, *value, "a number", defaultValue);
    // NaN, infinities and negative numbers are values like any other, unless the key is one of the game's
    // amounts, stocks and timers.
    if ((!(*stored >= 0.0f) || std::isinf(*stored)) && m_NonNegative && m_NonNegative(key))
        return WrongValue(key, *value, "a number of at least 0", defaultValue);
    return *stored;
}

void PreferenceStore::SetFloat(const std::string& key, float value)
{
    Slot(key).second.Stored = value;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const
{
    const Value* value = Find(key);
    if (!value)
        return defaultValue;
    const std::string* stored = std::get_if<std::string>(value);
    return stored ? *stored : WrongValue(key, *value, "a text", defaultValue);
}

namespace
{
std::string Describe(const std::variant<int, float, std::string>& value)
{
    if (const int* number = std::get_if<int>(&value))
        return fmt::format("the whole number {}", *number);
    if (const float* real = std::get_if<float>(&value))
        return fmt::format("the number {}", *real);
    // The content is left out of the log, as a text can be long.
    return "a text";
}
} // namespace

template <class T>
T PreferenceStore::WrongValue(const std::string& key, const Value& found, const char* expected,
                              const T& defaultValue) const
{
    // insert reports true only for a new key. TooLarge shares this set, so a key is warned about
    // once in the store's life, even when it is read every frame or has both problems.
    if (m_WarnedKeys.insert(key).second)
        Log::Warning("Preferences: {} holds {} where the game reads {}; using the default",
                     EscapeControlCharacters(key), Describe(found), expected);
    return defaultValue;
}

bool PreferenceStore::SetString(const std::string& key, const std::string& value)
{
    // Checked before Slot, so a refused text leaves the old value in place and queues nothing. A
    // text of exactly the limit is accepted.
    if (value.size() > MAX_STRING_BYTES)
    {
        Log::Warning("Preferences: refused {} bytes for {} (the limit is {})", value.size(), key,
                     MAX_STRING_BYTES);
        return false;
    }
    Value& stored = Slot(key).second.Stored;
    if (auto* text = std::get_if<std::string>(&stored))
        text->assign(value); // reuses the string's buffer
    else
        stored = value;
    return true;
}

bool PreferenceStore::HasKey(const std::string& key) const
{
    return Find(key) != nullptr;
}

bool PreferenceStore::HoldsText(const std::string& key) const
{
    const Value* value = Find(key);
    return value && std::holds_alternative<std::string>(*value);
}

// Answers with the maximum where WrongValue gives the default: 500 stored under a maximum of 100
// reads as 100. The stored 500 remains.
template <class T> T PreferenceStore::TooLarge(const std::string& key, T found, T maximum) const
{
    if (m_WarnedKeys.insert(key).second)
        Log::Warning("Preferences: {} holds {} where the game reads {} of at most {}; using {}",
                     EscapeControlCharacters(key), Describe(Value(found)),
                     std::is_same_v<T, int> ? "a whole number" : "a number", maximum, maximum);
    return maximum;
}

// The cap applies to the default too, so pass one no larger than the maximum.
int PreferenceStore::GetIntAtMost(const std::string& key, int defaultValue, int maximum) const
{
    const int value = GetInt(key, defaultValue);
    return value > maximum ? TooLarge(key, value, maximum) : value;
}

// A NaN that GetFloat lets through is not greater than the maximum and comes back unchanged.
float PreferenceStore::GetFloatAtMost(const std::string& key, float defaultValue, float maximum) const
{
    const float value = GetFloat(key, defaultValue);
    return value > maximum ? TooLarge(key, value, maximum) : value;
}

// A copy that includes changes not yet flushed, sorted so the result does not depend on the map's
// own order.
std::vector<std::pair<std::string, PreferenceStore::StoredValue>> PreferenceStore::SortedEntries() const
{
    std::vector<std::pair<std::string, StoredValue>> entries;
    entries.reserve(m_Entries.size());
    for (const auto& [key, entry] : m_Entries)
        entries.emplace_back(key, entry.Stored);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

bool PreferenceStore::Flush()
{
    // While a hold is open nothing is written; the request is only noted in m_FlushAsked. The
    // answer then tells whether the last real attempt succeeded.
    if (m_Holds > 0)
    {
        m_FlushAsked = true;
        return !m_FlushFailing;
    }
    m_FlushAsked = false;
    if (m_Pending.empty())
        return true;
    std::string error;
    // On failure the queue is kept whole, so the next flush tries the same changes again along
    // with newer ones.
    if (!WritePending(error))
    {
        // Said once: a full disk fails every flush point until space returns, and the game plays on.
        if (!m_FlushFailing)
            Log::Error("Preferences: could not save {} changes to {}: {}", m_Pending.size(),
                       EscapeControlCharacters(m_File.string()), error);
        m_FlushFailing = true;
        return false;
    }
    if (m_FlushFailing)
        Log::Warning("Preferences: saved {} changes to {} that had waited since an earlier flush failed",
                     m_Pending.size(), m_File.string());
    m_FlushFailing = false;
    ++m_Commits;
    // The flags must be cleared along with the queue: MarkPending skips an entry still flagged, so
    // its later changes would not be saved.
    for (EntryMap::value_type* node : m_Pending)
        node->second.Pending = false;
    m_Pending.clear();
    // Called last, when the queue is empty and the counters are up to date, so the callback can
    // set values or flush again.
    if (m_Committed)
        m_Committed();
    return true;
}

// Any failure rolls the whole flush back, so the file never holds half of one.
bool PreferenceStore::WritePending(std::string& error)
{
    sqlite3* db = m_Db.get();
    // IMMEDIATE takes the write lock at once, so another writer's lock shows up here and not
    // halfway through the rows.
    bool written = SqliteExec(db, "BEGIN IMMEDIATE;") == SQLITE_OK;
    for (size_t i = 0; written && i < m_Pending.size(); ++i)
        written = WriteEntry(*m_Pending[i]) == SQLITE_DONE;
    written = written && SqliteExec(db, "COMMIT;") == SQLITE_OK;
    if (written)
        return true;
    // Read first, because the reset and rollback below can replace the connection's message.
    error = EscapeControlCharacters(sqlite3_errmsg(db));
    sqlite3_reset(m_Upsert.get());
    // Autocommit is off only inside a transaction. It is on if BEGIN failed or SQLite has already
    // rolled back by itself, and then a ROLLBACK would be an error.
    if (!sqlite3_get_autocommit(db))
        SqliteExec(db, "ROLLBACK;");
    return false;
}

int PreferenceStore::WriteEntry(const EntryMap::value_type& node)
{
    static_assert(std::is_same_v<std::variant_alternative_t<KIND_INT, Value>, int> &&
                  std::is_same_v<std::variant_alternative_t<KIND_FLOAT, Value>, float> &&
                  std::is_same_v<std::variant_alternative_t<KIND_STRING, Value>, std::string>);
    sqlite3_stmt* upsert = m_Upsert.get();
    // SQLite refuses new bindings on a statement that has been stepped and not reset. A reset
    // keeps the old bindings, so they are cleared too; otherwise a number written after a text
    // would carry that text in its row.
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    const Value& value = node.second.Stored;
    // SQLITE_STATIC makes SQLite use the bytes without copying them. They belong to the map entry,
    // which does not change before the step below.
    sqlite3_bind_text64(upsert, COLUMN_KEY, node.first.data(), node.first.size(), SQLITE_STATIC, SQLITE_UTF8);
    // The variant's index doubles as the stored kind, which the assertion above guards: reordering
    // the alternatives would make old rows load as the wrong type.
    sqlite3_bind_int(upsert, COLUMN_KIND, static_cast<int>(value.index()));
    if (const int* number = std::get_if<int>(&value))
        sqlite3_bind_int(upsert, COLUMN_INT, *number);
    else if (const float* real = std::get_if<float>(&value))
        sqlite3_bind_double(upsert, COLUMN_FLOAT, *real);
    else
    {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text64(upsert, COLUMN_TEXT, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    // The upsert yields no rows, so success is SQLITE_DONE, not SQLITE_OK.
    return sqlite3_step(upsert);
}
