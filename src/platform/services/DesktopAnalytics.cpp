#include "platform/services/DesktopAnalytics.h"

#include "platform/core/Log.h"
#include "platform/save/SqliteFile.h"

#include <fmt/chrono.h>

#include <chrono>
#include <random>

namespace
{
const SqliteSchema EVENTS_SCHEMA{
    "CREATE TABLE events(id INTEGER PRIMARY KEY, time TEXT, session TEXT, name TEXT);",
    {{"events", {"id", "time", "session", "name"}}},
    1};

std::string NewSessionId()
{
    std::random_device random;
    return fmt::format("{:08x}{:08x}", random(), random());
}

// ISO-8601 UTC with milliseconds, e.g. 2024-05-01T12:30:00.250Z.
std::string UtcNow()
{
    const auto now =
        std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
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
} // namespace

struct DesktopAnalytics::Queue
{
    SqliteHandle Db;
    SqliteStatement Insert;
};

DesktopAnalytics::DesktopAnalytics(std::filesystem::path file)
    : m_File(std::move(file)), m_SessionId(NewSessionId())
{
}

DesktopAnalytics::~DesktopAnalytics() = default;

void DesktopAnalytics::Initialize()
{
    if (m_Initialized)
        return;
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
    m_Queue->Insert =
        SqlitePrepare(m_Queue->Db.get(), "INSERT INTO events(time, session, name) VALUES(?1, ?2, ?3);");
    if (!m_Queue->Insert)
        Log::Error("Analytics queue: cannot prepare writes: {}", sqlite3_errmsg(m_Queue->Db.get()));
}

void DesktopAnalytics::SendDesignEvent(const std::string& eventName)
{
    m_Pending.push_back({UtcNow(), eventName});
    if (m_Initialized)
        WritePending();
}

// Writes the waiting events oldest first, each its own commit; on failure the rest wait for the next send.
void DesktopAnalytics::WritePending()
{
    sqlite3_stmt* insert = m_Queue ? m_Queue->Insert.get() : nullptr;
    size_t written = 0;
    for (; insert && written < m_Pending.size(); ++written)
    {
        sqlite3_reset(insert);
        SqliteBindText(insert, 1, m_Pending[written].Time);
        SqliteBindText(insert, 2, m_SessionId);
        SqliteBindText(insert, 3, m_Pending[written].Name);
        if (sqlite3_step(insert) != SQLITE_DONE)
            break;
    }
    const bool failed = written < m_Pending.size();
    if (failed && insert && !m_WriteFailing)
        Log::Error("Analytics queue: cannot write an event: {}", sqlite3_errmsg(m_Queue->Db.get()));
    m_WriteFailing = failed;
    m_Pending.erase(m_Pending.begin(), m_Pending.begin() + static_cast<std::ptrdiff_t>(written));
}

std::vector<std::string> DesktopAnalytics::QueuedEventNames() const
{
    std::vector<std::string> names;
    SqliteStatement rows = m_Queue ? SqlitePrepare(m_Queue->Db.get(), "SELECT name FROM events ORDER BY id;")
                                   : SqliteStatement();
    while (rows && sqlite3_step(rows.get()) == SQLITE_ROW)
        names.push_back(SqliteColumnText(rows.get(), 0));
    for (const PendingEvent& event : m_Pending)
        names.push_back(event.Name);
    return names;
}

size_t DesktopAnalytics::QueuedCount() const
{
    size_t count = m_Pending.size();
    SqliteStatement rows =
        m_Queue ? SqlitePrepare(m_Queue->Db.get(), "SELECT COUNT(*) FROM events;") : SqliteStatement();
    if (rows && sqlite3_step(rows.get()) == SQLITE_ROW)
        count += static_cast<size_t>(sqlite3_column_int64(rows.get(), 0));
    return count;
}
