/*
 * Moves design events from memory into a bounded SQLite table and reads them back for counts and
 * exports. An event enters m_Pending first; once Initialize has run, WritePending takes events
 * from the front, one transaction each, and stops at the first failure. Whatever is still pending
 * is therefore newer than the stored rows, so AllEvents can simply append it. m_StoredRows and
 * m_SavedDrops are loaded at opening and then change only after a commit, so a rolled-back event
 * leaves them matching the file.
 */
#include "platform/services/DesktopAnalytics.h"

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/save/SqliteFile.h"

#include <fmt/chrono.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

namespace
{
const SqliteSchema EVENTS_SCHEMA{
    "CREATE TABLE events(id INTEGER PRIMARY KEY, time TEXT, session TEXT, name TEXT);",
    {{"events", {"id", "time", "session", "name"}}},
    1};

// The count of dropped events lives in the meta table every queue file has, beside the format version.
constexpr const char* DROPPED_NAME = "dropped_events";

std::string NewSessionId()
{
    std::random_device random;
    // Zero padding fixes the width: 0x2a becomes 0000002a.
    return fmt::format("{:08x}{:08x}", random(), random());
}

// ISO-8601 UTC with milliseconds, e.g. 2024-05-01T12:30:00.250Z.
std::string UtcNow()
{
    const auto now =
        std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    // Whole seconds go through gmtime and the remainder is printed apart: 250 ms gives .250, and 7
    // ms is padded to .007.
    const auto seconds = std::chrono::time_point_cast<std::chrono::seconds>(now);
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z",
                       fmt::gmtime(std::chrono::system_clock::to_time_t(seconds)), (now - seconds).count());
}

SqliteOpenOptions QueueOptions()
{
    SqliteOpenOptions options;
    options.Label = "Analytics queue";
    options.Schema = &EVENTS_SCHEMA;
    // One commit per event: NORMAL keeps each one through an app crash without a disk sync per event;
    // only a power cut can take the last few, which analytics can afford.
    options.SyncEveryCommit = false;
    return options;
}

int64_t SingleNumber(sqlite3* db, const char* sql)
{
    SqliteStatement rows = SqlitePrepare(db, sql);
    // A failed query, a missing row and a NULL all read as 0, so a file without a dropped_events
    // row starts counting from zero.
    return rows && sqlite3_step(rows.get()) == SQLITE_ROW ? sqlite3_column_int64(rows.get(), 0) : 0;
}
} // namespace

struct DesktopAnalytics::Queue
{
    // Declared first so that it is destroyed last: the statements have to be finalized before
    // their connection closes.
    SqliteHandle Db;
    SqliteStatement Insert;
    SqliteStatement DropOldest;
    SqliteStatement CountDropped;
};

// A limit of 0 is raised to 1. With 0, SendDesignEvent would erase the front of an empty vector on
// the first event.
DesktopAnalytics::DesktopAnalytics(std::filesystem::path file, size_t maxQueued)
    : m_File(std::move(file)), m_SessionId(NewSessionId()), m_MaxQueued(maxQueued > 0 ? maxQueued : 1)
{
}

// Defined here, where Queue is a complete type, because unique_ptr needs that to delete it.
DesktopAnalytics::~DesktopAnalytics() = default;

void DesktopAnalytics::Initialize()
{
    if (m_Initialized)
        return;
    // Set even if the opening below fails. It is not tried again; events then stay in m_Pending
    // under the same limit.
    m_Initialized = true;
    OpenQueue();
    WritePending();
}

void DesktopAnalytics::OpenQueue()
{
    SqliteOpenResult opened = OpenSqliteFileOrMemory(m_File, QueueOptions(), "events");
    m_CorruptFileMovedTo = std::move(opened.MovedTo);
    if (!opened.Db)
        return;
    m_Queue = std::make_unique<Queue>();
    m_Queue->Db = std::move(opened.Db);
    sqlite3* db = m_Queue->Db.get();
    m_Queue->Insert = SqlitePrepare(db, "INSERT INTO events(time, session, name) VALUES(?1, ?2, ?3);");
    m_Queue->DropOldest =
        SqlitePrepare(db, "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?1);");
    // The first drop inserts the row and later ones add to it: a stored 5 with 2 bound becomes 7.
    m_Queue->CountDropped =
        SqlitePrepare(db, fmt::format("INSERT INTO meta(name, value) VALUES('{}', ?1) "
                                      "ON CONFLICT(name) DO UPDATE SET value = value + excluded.value;",
                                      DROPPED_NAME));
    if (!m_Queue->Insert || !m_Queue->DropOldest || !m_Queue->CountDropped)
    {
        Log::Error("Analytics queue: cannot prepare writes: {}", EscapeControlCharacters(sqlite3_errmsg(db)));
        // An empty Insert is what WritePending tests to see that writing is off. The connection
        // stays open, so rows from earlier runs can still be read and exported.
        m_Queue->Insert.reset();
    }
    // Rows left by earlier runs count towards the limit.
    m_StoredRows = static_cast<size_t>(SingleNumber(db, "SELECT COUNT(*) FROM events;"));
    m_SavedDrops = static_cast<uint64_t>(
        SingleNumber(db, fmt::format("SELECT value FROM meta WHERE name = '{}';", DROPPED_NAME).c_str()));
}

void DesktopAnalytics::SendDesignEvent(const std::string& eventName)
{
    if (m_Pending.size() >= m_MaxQueued) // the queue file cannot be written: memory keeps the newest too
    {
        m_Pending.erase(m_Pending.begin());
        ++m_UnsavedDrops;
        WarnFull();
    }
    // The time is taken at sending, so an event that waits for the file keeps its own time.
    m_Pending.push_back({UtcNow(), eventName, m_SessionId});
    if (m_Initialized)
        WritePending();
}

void DesktopAnalytics::WarnFull()
{
    if (m_WarnedFull)
        return;
    m_WarnedFull = true;
    Log::Warning("Analytics queue: {} holds {} events, the most it keeps; the oldest are dropped and counted",
                 m_File.empty() ? std::string(":memory:") : m_File.string(), m_MaxQueued);
}

// Writes the waiting events oldest first, each its own commit; on failure the rest wait for the next send.
void DesktopAnalytics::WritePending()
{
    const bool canWrite = m_Queue && m_Queue->Insert;
    size_t written = 0;
    std::string error;
    for (; canWrite && written < m_Pending.size(); ++written)
        if (!WriteEvent(m_Pending[written], error))
            break;
    const bool failed = written < m_Pending.size();
    // One error per outage: the flag stays set while events remain unwritten, and a pass that
    // empties m_Pending clears it, so a later outage is logged again.
    if (failed && canWrite && !m_WriteFailing)
        Log::Error("Analytics queue: cannot write an event: {}", error);
    m_WriteFailing = failed;
    m_Pending.erase(m_Pending.begin(), m_Pending.begin() + static_cast<std::ptrdiff_t>(written));
}

// One transaction: the event, the oldest events past the limit, and the count of what was dropped.
bool DesktopAnalytics::WriteEvent(const PendingEvent& event, std::string& error)
{
    sqlite3* db = m_Queue->Db.get();
    // IMMEDIATE asks for the write lock at once, so a locked file fails here, with no transaction
    // to undo.
    if (SqliteExec(db, "BEGIN IMMEDIATE;") != SQLITE_OK)
    {
        error = EscapeControlCharacters(sqlite3_errmsg(db));
        return false;
    }
    sqlite3_stmt* insert = m_Queue->Insert.get();
    sqlite3_reset(insert);
    SqliteBindText(insert, 1, event.Time);
    SqliteBindText(insert, 2, event.Session);
    SqliteBindText(insert, 3, event.Name);
    bool ok = sqlite3_step(insert) == SQLITE_DONE;
    // Usually 0, or 1 when full. It is larger when the file was filled under a higher limit: 500
    // rows with a limit of 100 give 401, leaving 100 after the insert. The comparison comes first
    // because the unsigned subtraction would wrap.
    const size_t excess = m_StoredRows + 1 > m_MaxQueued ? m_StoredRows + 1 - m_MaxQueued : 0;
    if (ok && excess > 0)
    {
        sqlite3_stmt* drop = m_Queue->DropOldest.get();
        sqlite3_reset(drop);
        sqlite3_bind_int64(drop, 1, static_cast<sqlite3_int64>(excess));
        ok = sqlite3_step(drop) == SQLITE_DONE;
    }
    // Drops from memory are added to the file's count with the next event that gets through: 1 row
    // over the limit and 3 lost while waiting make 4.
    const uint64_t drops = excess + m_UnsavedDrops;
    if (ok && drops > 0)
    {
        sqlite3_stmt* count = m_Queue->CountDropped.get();
        sqlite3_reset(count);
        sqlite3_bind_int64(count, 1, static_cast<sqlite3_int64>(drops));
        ok = sqlite3_step(count) == SQLITE_DONE;
    }
    ok = ok && SqliteExec(db, "COMMIT;") == SQLITE_OK;
    // Read before the resets and the rollback below, which leave "not an error" behind.
    if (!ok)
        error = EscapeControlCharacters(sqlite3_errmsg(db));
    for (sqlite3_stmt* statement : {insert, m_Queue->DropOldest.get(), m_Queue->CountDropped.get()})
        sqlite3_reset(statement);
    if (!ok)
    {
        // SQLite ends the transaction by itself after some errors, such as a full disk; a ROLLBACK
        // would then fail.
        if (!sqlite3_get_autocommit(db))
            SqliteExec(db, "ROLLBACK;");
        return false;
    }
    m_StoredRows = m_StoredRows + 1 - excess;
    m_SavedDrops += drops;
    // Cleared only now that the commit holds them; after a failure they are carried into the next
    // attempt.
    m_UnsavedDrops = 0;
    if (excess > 0)
        WarnFull();
    return true;
}

std::vector<DesktopAnalytics::PendingEvent> DesktopAnalytics::AllEvents() const
{
    std::vector<PendingEvent> events;
    SqliteStatement rows =
        m_Queue ? SqlitePrepare(m_Queue->Db.get(), "SELECT time, session, name FROM events ORDER BY id;")
                : SqliteStatement();
    // The query gives time, session, name but PendingEvent is Time, Name, Session, hence column 2
    // before column 1.
    while (rows && sqlite3_step(rows.get()) == SQLITE_ROW)
        events.push_back({SqliteColumnText(rows.get(), 0), SqliteColumnText(rows.get(), 2),
                          SqliteColumnText(rows.get(), 1)});
    events.insert(events.end(), m_Pending.begin(), m_Pending.end());
    return events;
}

std::vector<std::string> DesktopAnalytics::QueuedEventNames() const
{
    std::vector<std::string> names;
    for (const PendingEvent& event : AllEvents())
        names.push_back(event.Name);
    return names;
}

size_t DesktopAnalytics::QueuedCount() const
{
    size_t count = m_Pending.size();
    SqliteStatement rows =
        m_Queue ? SqlitePrepare(m_Queue->Db.get(), "SELECT COUNT(*) FROM events;") : SqliteStatement();
    // If the rows cannot be counted, the result covers just the waiting events.
    if (rows && sqlite3_step(rows.get()) == SQLITE_ROW)
        count += static_cast<size_t>(sqlite3_column_int64(rows.get(), 0));
    return count;
}

size_t DesktopAnalytics::Export(const std::filesystem::path& file) const
{
    const std::vector<PendingEvent> events = AllEvents();
    // Written beside the target and renamed over it, so a reader never sees half an export.
    const std::filesystem::path partial = file.string() + ".partial";
    {
        // The inner block closes the stream before the rename, which Windows can refuse for an
        // open file.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        for (const PendingEvent& event : events)
        {
            const nlohmann::json line{{"time", event.Time}, {"session", event.Session}, {"name", event.Name}};
            // Names are the game's own text; a byte that is not UTF-8 is replaced rather than refused.
            out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        }
        // Buffered text may fail only when it reaches the disk, so it is flushed before the stream
        // is tested.
        out.flush();
        if (!out)
        {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw std::runtime_error("cannot write the analytics export " + file.string());
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, file, error);
    if (error)
    {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw std::runtime_error("cannot write the analytics export " + file.string() + ": " +
                                 error.message());
    }
    return events.size();
}
