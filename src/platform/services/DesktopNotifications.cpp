/*
 * Keeps notification channels and scheduled notifications in SQLite and marks the due ones as
 * delivered when the service is constructed. The constructor opens the database and then runs
 * DeliverDue, the one place that moves a row from status 1 to status 2. After that, Schedule
 * writes rows with the scheduled status, Cancel deletes them, and the queries read the table
 * directly, with no copy held in memory. Statements are prepared for each call and mostly go
 * through Run, which logs failures; without a database the methods do nothing or report an empty
 * result.
 */
#include "platform/services/DesktopNotifications.h"

#include "platform/core/Log.h"
#include "platform/save/SqliteFile.h"

#include <utility>

namespace
{
// The channel of a notification is not a foreign key, so Schedule checks that it exists before it
// writes.
const SqliteSchema NOTIFICATIONS_SCHEMA{
    "CREATE TABLE channels(id TEXT PRIMARY KEY, name TEXT, description TEXT, importance INTEGER, "
    "can_show_badge INTEGER, enable_lights INTEGER, enable_vibration INTEGER, can_bypass_dnd INTEGER, "
    "lock_screen_visibility INTEGER);"
    "CREATE TABLE notifications(id INTEGER PRIMARY KEY, channel TEXT NOT NULL, title TEXT, text TEXT, icon "
    "TEXT, "
    "fire_time INTEGER NOT NULL, auto_cancel INTEGER NOT NULL, status INTEGER NOT NULL);",
    {{"channels",
      {"id", "name", "description", "importance", "can_show_badge", "enable_lights", "enable_vibration",
       "can_bypass_dnd", "lock_screen_visibility"}},
     {"notifications", {"id", "channel", "title", "text", "icon", "fire_time", "auto_cancel", "status"}}},
    1};

constexpr std::string_view UPSERT_CHANNEL_SQL =
    "INSERT OR REPLACE INTO channels(id, name, description, importance, can_show_badge, enable_lights, "
    "enable_vibration, can_bypass_dnd, lock_screen_visibility) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9);";
// Scheduling an id again replaces its whole row, so a notification already delivered under that id
// goes back to waiting.
constexpr std::string_view UPSERT_NOTIFICATION_SQL =
    "INSERT OR REPLACE INTO notifications(id, channel, title, text, icon, fire_time, auto_cancel, status) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8);";

// Stored times and the clock reading both pass through here, so the SQL compares plain integers in
// one unit.
int64_t UnixMilliseconds(std::chrono::system_clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

SqliteOpenOptions DatabaseOptions()
{
    SqliteOpenOptions options;
    options.Label = "Notifications";
    options.Schema = &NOTIFICATIONS_SCHEMA;
    // The game cancels and reschedules its reminders at every launch: synced, that is a sync per commit
    // on every start. Commits still survive a crash of the game; a power cut can cost only the newest,
    // and commits land in order, so the reminders of the launch before stay scheduled.
    options.SyncEveryCommit = false;
    return options;
}

// Takes over the statement and runs it once, for SQL that returns no rows. A null statement, from
// a failed prepare, is logged like a failed step, so the helpers that build statements can return
// null without reporting it.
bool Run(sqlite3* db, SqliteStatement statement, std::string_view what)
{
    if (statement && sqlite3_step(statement.get()) == SQLITE_DONE)
        return true;
    Log::Error("[Notifications] Cannot {}: {}", what, sqlite3_errmsg(db));
    return false;
}

// Parameters are numbered in the column order of the SQL above, so a new column means changing the
// schema, the SQL and these bindings together.
SqliteStatement BindChannel(sqlite3* db, const NotificationChannel& channel)
{
    SqliteStatement statement = SqlitePrepare(db, UPSERT_CHANNEL_SQL);
    sqlite3_stmt* s = statement.get();
    if (!s)
        return statement;
    SqliteBindText(s, 1, channel.Id);
    SqliteBindText(s, 2, channel.Name);
    SqliteBindText(s, 3, channel.Description);
    sqlite3_bind_int(s, 4, channel.Importance);
    sqlite3_bind_int(s, 5, channel.CanShowBadge);
    sqlite3_bind_int(s, 6, channel.EnableLights);
    sqlite3_bind_int(s, 7, channel.EnableVibration);
    sqlite3_bind_int(s, 8, channel.CanBypassDnd);
    sqlite3_bind_int(s, 9, channel.LockScreenVisibility);
    return statement;
}

SqliteStatement BindNotification(sqlite3* db, const Notification& notification, const std::string& channelId,
                                 int id)
{
    SqliteStatement statement = SqlitePrepare(db, UPSERT_NOTIFICATION_SQL);
    sqlite3_stmt* s = statement.get();
    if (!s)
        return statement;
    sqlite3_bind_int(s, 1, id);
    SqliteBindText(s, 2, channelId);
    SqliteBindText(s, 3, notification.Title);
    SqliteBindText(s, 4, notification.Text);
    SqliteBindText(s, 5, notification.SmallIcon);
    sqlite3_bind_int64(s, 6, UnixMilliseconds(notification.FireTime));
    sqlite3_bind_int(s, 7, notification.ShouldAutoCancel);
    // The queries here spell the status as a number, 1 for waiting and 2 for delivered, so the
    // value of Scheduled has to remain 1.
    sqlite3_bind_int(s, 8, static_cast<int>(NotificationStatus::Scheduled));
    return statement;
}

// For SQL with a single integer parameter, bound as ?1; ids and times both fit in its 64 bits.
SqliteStatement Query(sqlite3* db, std::string_view sql, int64_t parameter)
{
    SqliteStatement statement = SqlitePrepare(db, sql);
    if (statement)
        sqlite3_bind_int64(statement.get(), 1, parameter);
    return statement;
}

// The limit is inclusive: at a now of 5000, a fire time of 5000 is due and 5001 is not. Equal
// times are ordered by id, so the log order is stable.
std::vector<std::pair<int, std::string>> DueNotifications(sqlite3* db, int64_t now)
{
    std::vector<std::pair<int, std::string>> due;
    SqliteStatement rows = Query(
        db,
        "SELECT id, title FROM notifications WHERE status = 1 AND fire_time <= ?1 ORDER BY fire_time, id;",
        now);
    while (rows && sqlite3_step(rows.get()) == SQLITE_ROW)
        due.emplace_back(sqlite3_column_int(rows.get(), 0), SqliteColumnText(rows.get(), 1));
    return due;
}
} // namespace

// Defined here so that the header does not need the SQLite types.
struct DesktopNotifications::Database
{
    SqliteHandle Db;
};

// The Database holder must exist before OpenDatabase fills it, and DeliverDue needs the open
// connection. Since delivery happens only here, a notification whose time passes later stays
// scheduled until the service is next constructed.
DesktopNotifications::DesktopNotifications(std::filesystem::path file, Clock now)
    : m_Now(std::move(now)), m_Db(std::make_unique<Database>())
{
    OpenDatabase(file);
    DeliverDue();
}

DesktopNotifications::~DesktopNotifications() = default;

// If no connection comes back, Db stays null, which the other methods check for.
void DesktopNotifications::OpenDatabase(const std::filesystem::path& file)
{
    SqliteOpenResult opened = OpenSqliteFileOrMemory(file, DatabaseOptions(), "notifications");
    m_CorruptFileMovedTo = std::move(opened.MovedTo);
    m_Db->Db = std::move(opened.Db);
}

// The update and the lines agree: only what was committed as delivered is logged.
void DesktopNotifications::DeliverDue()
{
    sqlite3* db = m_Db->Db.get();
    if (!db || SqliteExec(db, "BEGIN IMMEDIATE;") != SQLITE_OK)
        return;
    // The clock is read once, so the select and the update use the same limit and cover the same
    // rows.
    const int64_t now = UnixMilliseconds(m_Now());
    // Read before the update, because afterwards these rows have status 2 and the query would no
    // longer find them.
    const auto due = DueNotifications(db, now);
    const bool marked =
        Run(db, Query(db, "UPDATE notifications SET status = 2 WHERE status = 1 AND fire_time <= ?1;", now),
            "mark delivered notifications");
    if (!marked || SqliteExec(db, "COMMIT;") != SQLITE_OK)
    {
        // Rolling back leaves the rows scheduled, so they are due again the next time the service
        // is constructed.
        SqliteExec(db, "ROLLBACK;");
        return;
    }
    for (const auto& [id, title] : due)
        Log::Debug("[Notifications] Delivered {}: {}", id, title);
}

void DesktopNotifications::RegisterChannel(const NotificationChannel& channel)
{
    if (sqlite3* db = m_Db->Db.get())
        Run(db, BindChannel(db, channel), "register channel " + channel.Id);
}

// Also false when there is no database or the query cannot be prepared, so Schedule then refuses
// with the same warning as for an unknown channel.
bool DesktopNotifications::HasChannel(const std::string& channelId) const
{
    sqlite3* db = m_Db->Db.get();
    SqliteStatement statement =
        db ? SqlitePrepare(db, "SELECT 1 FROM channels WHERE id = ?1;") : SqliteStatement();
    if (!statement)
        return false;
    SqliteBindText(statement.get(), 1, channelId);
    return sqlite3_step(statement.get()) == SQLITE_ROW;
}

void DesktopNotifications::Schedule(const Notification& notification, const std::string& channelId, int id)
{
    if (!HasChannel(channelId))
    {
        Log::Warning("[Notifications] Unknown channel {}", channelId);
        return;
    }
    // Needs no null check: HasChannel returned true, which takes an open database.
    sqlite3* db = m_Db->Db.get();
    Run(db, BindNotification(db, notification, channelId, id), "schedule notification " + std::to_string(id));
}

// Deletes the row whatever its status, so Status reports Unknown afterwards, even for a delivered
// one. An id that is not there deletes nothing and counts as success.
void DesktopNotifications::Cancel(int id)
{
    if (sqlite3* db = m_Db->Db.get())
        Run(db, Query(db, "DELETE FROM notifications WHERE id = ?1;", id),
            "cancel notification " + std::to_string(id));
}

NotificationStatus DesktopNotifications::Status(int id) const
{
    sqlite3* db = m_Db->Db.get();
    SqliteStatement row =
        db ? Query(db, "SELECT status FROM notifications WHERE id = ?1;", id) : SqliteStatement();
    if (!row || sqlite3_step(row.get()) != SQLITE_ROW)
        return NotificationStatus::Unknown;
    const int status = sqlite3_column_int(row.get(), 0);
    // The column can hold any integer, so a value other than 1 or 2 becomes Unknown instead of
    // being cast to the enum.
    return status == 1 || status == 2 ? static_cast<NotificationStatus>(status) : NotificationStatus::Unknown;
}

// Waiting goes by status and not by the clock, so an id whose time has passed since construction
// is still listed.
std::vector<int> DesktopNotifications::PendingIds() const
{
    std::vector<int> ids;
    sqlite3* db = m_Db->Db.get();
    SqliteStatement rows =
        db ? SqlitePrepare(db, "SELECT id FROM notifications WHERE status = 1 ORDER BY id;")
           : SqliteStatement();
    while (rows && sqlite3_step(rows.get()) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int(rows.get(), 0));
    return ids;
}
