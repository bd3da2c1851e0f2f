// What a launch asks of the disk: opening the save files the game made before, and the writes every
// launch makes (reminders rescheduled, an analytics event), sync nothing; a saved unit of progress still
// syncs before its flush returns. Syncs are counted by a file system layered over SQLite's own.

#include "platform/save/PreferenceStore.h"
#include "platform/save/SqliteFile.h"
#include "platform/services/DesktopAnalytics.h"
#include "platform/services/DesktopNotifications.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace
{
// The default file system with every sync counted; the rest goes straight through.
class CountedSyncs
{
  public:
    CountedSyncs()
    {
        s_Real = sqlite3_vfs_find(nullptr);
        m_Vfs = *s_Real;
        m_Vfs.zName = "counted-syncs";
        m_Vfs.xOpen = &Open;
        sqlite3_vfs_register(&m_Vfs, 1);
        s_Syncs = 0;
    }
    ~CountedSyncs() { sqlite3_vfs_unregister(&m_Vfs); }
    CountedSyncs(const CountedSyncs&) = delete;
    CountedSyncs& operator=(const CountedSyncs&) = delete;

    static int Count() { return s_Syncs; }

  private:
    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        const int rc = s_Real->xOpen(s_Real, name, file, flags, outFlags);
        if (rc == SQLITE_OK && file->pMethods)
        {
            auto [copy, fresh] = s_Counted.try_emplace(file->pMethods, *file->pMethods);
            if (fresh)
            {
                s_RealSync[&copy->second] = copy->second.xSync;
                copy->second.xSync = &Sync;
            }
            file->pMethods = &copy->second;
        }
        return rc;
    }

    static int Sync(sqlite3_file* file, int flags)
    {
        ++s_Syncs;
        return s_RealSync.at(file->pMethods)(file, flags);
    }

    sqlite3_vfs m_Vfs{};
    static inline sqlite3_vfs* s_Real = nullptr;
    static inline int s_Syncs = 0;
    static inline std::map<const sqlite3_io_methods*, sqlite3_io_methods> s_Counted;
    static inline std::map<const sqlite3_io_methods*, int (*)(sqlite3_file*, int)> s_RealSync;
};

// The three files of a save folder, open as the game opens them at launch.
struct SaveFolder
{
    explicit SaveFolder(const fs::path& dir)
        : Store(PreferenceStore::Open(dir / "save.sqlite")), Analytics(dir / "analytics.sqlite"),
          Notifications(dir / "notifications.sqlite")
    {
        Analytics.Initialize();
    }

    // What every launch writes: the reminders cancelled and made again, the session's first event.
    void Launch()
    {
        NotificationChannel channel;
        channel.Id = "reminders";
        for (int id = 1; id <= 3; ++id)
        {
            Notifications.Cancel(id);
            Notifications.RegisterChannel(channel);
            Notification reminder;
            reminder.Title = "Back to the wreck";
            reminder.FireTime = std::chrono::system_clock::now() + std::chrono::hours(24 * id);
            Notifications.Schedule(reminder, channel.Id, id);
        }
        Analytics.SendDesignEvent("Game:Started");
    }

    std::unique_ptr<PreferenceStore> Store;
    DesktopAnalytics Analytics;
    DesktopNotifications Notifications;
};

class LaunchSyncTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Syncs are counted, not timed: memory-backed files keep the test quick where there are some.
        const fs::path parent =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        m_Dir = parent / ("starwreck-launch-sync-" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        SaveFolder first(m_Dir); // the first launch makes the files
        first.Launch();
        first.Store->SetInt("ore", 3);
        ASSERT_TRUE(first.Store->Flush());
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    fs::path m_Dir;
};

TEST_F(LaunchSyncTest, ALaunchOverFilesMadeBeforeSyncsNothing)
{
    CountedSyncs syncs;
    for (int launch = 0; launch < 3; ++launch)
    {
        SaveFolder folder(m_Dir);
        folder.Launch();
        EXPECT_EQ(folder.Store->GetInt("ore"), 3);
    }
    EXPECT_EQ(CountedSyncs::Count(), 0);
}

TEST_F(LaunchSyncTest, ASavedUnitIsSyncedBeforeItsFlushReturnsAndReadBackAtTheNextLaunch)
{
    CountedSyncs syncs;
    {
        SaveFolder folder(m_Dir);
        folder.Launch();
        folder.Store->SetInt("ore", 4);
        ASSERT_TRUE(folder.Store->Flush());
        EXPECT_GE(CountedSyncs::Count(), 1);
    }
    SaveFolder next(m_Dir);
    EXPECT_EQ(next.Store->GetInt("ore"), 4);
    EXPECT_EQ(next.Notifications.PendingIds().size(), 3u) << "the reminders kept across launches";
}
} // namespace
