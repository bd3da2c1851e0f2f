/*
 * Exercises four desktop services through their public calls: an analytics queue, a haptics
 * counter, a social SDK stub and a notification scheduler. The two services that store data are
 * tested against SQLite files in a temporary folder, and a restart is imitated by destroying a
 * service and building another on the same path. What was stored is then read back through the new
 * instance or, for analytics, through a separate database connection. Log output is checked with a
 * capture object that has to exist before the call whose lines it should see. Notifications take
 * their time from a fixture field, so tests move the clock by adding to it.
 */
#include "platform/core/Log.h"
#include "platform/services/DesktopAnalytics.h"
#include "platform/services/DesktopHaptics.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/DesktopSocialSdk.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <random>
#include <regex>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// Stands in for a damaged database. The fixed seed gives the same 4096 bytes on each run, so a
// failure can be repeated, and the tests can compare the file that was set aside with this array
// byte for byte.
const std::vector<char> GARBAGE = []
{
    std::mt19937 random(99);
    std::vector<char> bytes(4096);
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}();

// Rows of a one-column query, read with a connection of its own as another process would.
std::vector<std::string> RowsOnDisk(const fs::path& file, const char* sql)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    // Read-only mode does not create a missing file, so a service that wrote nothing gives an
    // empty result. If the open or the prepare fails, the statement stays null, the loop below is
    // skipped and the caller again gets no rows.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    // The statement has to be finalized before the close, because SQLite refuses to close a
    // connection that still has one. Both calls accept null, and a failed open can still leave a
    // handle that needs closing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Gives each test a folder of its own. Services are locals of the test body, so they are destroyed
// before TearDown removes the folder their files are in.
class ServicesTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The random suffix keeps tests that run at the same time, or leftovers of an aborted run,
        // out of each other's files.
        m_Dir = fs::temp_directory_path() / ("starwreck-services-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    fs::path m_Dir;
};

// --- Analytics

class DesktopAnalyticsTest : public ServicesTest
{
  protected:
    fs::path QueueFile() const { return m_Dir / "analytics.sqlite"; }
};

// Sending is allowed before Initialize: the names are held and listed straight away, and
// Initialize puts them ahead of later events. Two early events and one late one must give three
// rows in sending order.
TEST_F(DesktopAnalyticsTest, EventsSentBeforeInitializeAreWrittenAtInitialize)
{
    DesktopAnalytics analytics(QueueFile());
    analytics.SendDesignEvent("Launch");
    analytics.SendDesignEvent("Tutorial:Start");
    EXPECT_FALSE(analytics.IsInitialized());
    EXPECT_EQ(analytics.QueuedEventNames(), (std::vector<std::string>{"Launch", "Tutorial:Start"}));

    analytics.Initialize();
    EXPECT_TRUE(analytics.IsInitialized());
    analytics.SendDesignEvent("Tutorial:Done");
    const std::vector<std::string> expected{"Launch", "Tutorial:Start", "Tutorial:Done"};
    EXPECT_EQ(analytics.QueuedEventNames(), expected);
    EXPECT_EQ(analytics.QueuedCount(), 3u);
    // Each event is committed as it is sent: another connection sees them all now.
    EXPECT_EQ(RowsOnDisk(QueueFile(), "SELECT name FROM events ORDER BY id;"), expected);
}

TEST_F(DesktopAnalyticsTest, EventsCarryTheSessionAndAUtcTime)
{
    DesktopAnalytics analytics(QueueFile());
    analytics.Initialize();
    analytics.SendDesignEvent("Ship:Built");
    // regex_match has to cover the whole string, so the session id must be exactly 16 lowercase
    // hex digits, with nothing before or after.
    EXPECT_TRUE(std::regex_match(analytics.SessionId(), std::regex("[0-9a-f]{16}"))) << analytics.SessionId();
    EXPECT_EQ(RowsOnDisk(QueueFile(), "SELECT session FROM events;"),
              std::vector<std::string>{analytics.SessionId()});
    const auto times = RowsOnDisk(QueueFile(), "SELECT time FROM events;");
    // An ASSERT, because times[0] is read below and an empty result must end the test first.
    ASSERT_EQ(times.size(), 1u);
    // The format has milliseconds and a closing Z, for example 2024-01-05T09:30:00.125Z.
    EXPECT_TRUE(std::regex_match(times[0], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
        << times[0];
}

TEST_F(DesktopAnalyticsTest, InitializeTwiceOpensOnce)
{
    LogCapture log;
    DesktopAnalytics analytics(QueueFile());
    analytics.SendDesignEvent("Early");
    analytics.Initialize();
    analytics.Initialize();
    // The early event must appear once: a second Initialize that wrote the held events again would
    // list it twice.
    EXPECT_EQ(analytics.QueuedEventNames(), std::vector<std::string>{"Early"});
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(DesktopAnalyticsTest, QueueSurvivesTheNextLaunch)
{
    std::string firstSession;
    {
        // The inner scope ends the first service before the second opens the file, so "Crash:Soon"
        // can reach the second one through the disk alone.
        DesktopAnalytics analytics(QueueFile());
        analytics.Initialize();
        analytics.SendDesignEvent("Crash:Soon");
        firstSession = analytics.SessionId();
    }
    DesktopAnalytics analytics(QueueFile());
    analytics.Initialize();
    analytics.SendDesignEvent("Relaunch");
    EXPECT_EQ(analytics.QueuedEventNames(), (std::vector<std::string>{"Crash:Soon", "Relaunch"}));
    // The session belongs to the launch and not to the file, otherwise events of two runs could
    // not be told apart.
    EXPECT_NE(analytics.SessionId(), firstSession);
}

TEST_F(DesktopAnalyticsTest, DamagedQueueIsSetAside)
{
    // The damage has to be in place before Initialize opens the file. Recovery then means one
    // error, the old bytes kept under another name, and a working queue at the original path.
    WriteBytes(QueueFile(), GARBAGE);
    LogCapture log;
    DesktopAnalytics analytics(QueueFile());
    analytics.Initialize();
    analytics.SendDesignEvent("After");
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    // An ASSERT, because the next line reads the file at this path.
    ASSERT_FALSE(analytics.CorruptFileMovedTo().empty());
    EXPECT_EQ(ReadBytes(analytics.CorruptFileMovedTo()), GARBAGE);
    EXPECT_EQ(RowsOnDisk(QueueFile(), "SELECT name FROM events;"), std::vector<std::string>{"After"});
}

TEST_F(DesktopAnalyticsTest, UnwritableFolderKeepsEventsInMemory)
{
    // A regular file sits where the queue's folder should be, so no database can be created below
    // it. Unlike removed write permission, this also fails for an administrator.
    WriteBytes(m_Dir / "file", {'x'});
    LogCapture log;
    DesktopAnalytics analytics(m_Dir / "file" / "analytics.sqlite");
    analytics.Initialize();
    analytics.SendDesignEvent("Still counted");
    // One error for the failed file and none for the event sent afterwards, which is still listed.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(analytics.QueuedEventNames(), std::vector<std::string>{"Still counted"});
}

TEST_F(DesktopAnalyticsTest, InMemoryQueueWorks)
{
    // Built without a path. One event goes in before Initialize and one after, and the count must
    // cover both.
    DesktopAnalytics analytics;
    analytics.SendDesignEvent("a");
    analytics.Initialize();
    analytics.SendDesignEvent("b");
    EXPECT_EQ(analytics.QueuedCount(), 2u);
}

// --- Haptics

TEST(DesktopHapticsTest, CountsAndLogsPops)
{
    LogCapture log;
    DesktopHaptics haptics;
    EXPECT_FALSE(haptics.IsInitialized());
    haptics.Initialize();
    EXPECT_TRUE(haptics.IsInitialized());
    haptics.Pop();
    haptics.Pop();
    EXPECT_EQ(haptics.PopCount(), 2);
    EXPECT_EQ(log.Count("[Haptics] Pop"), 2);
    // Counts all debug lines, not just the pops, so it also shows that Initialize writes none at
    // this level.
    EXPECT_EQ(log.Texts(LogLevel::Debug).size(), 2u);
}

// --- Social SDK

TEST(DesktopSocialSdkTest, InitializationCompletesOnTheNextUpdate)
{
    DesktopSocialSdk sdk;
    int calls = 0;
    // An Update with no request waiting must not mark the SDK as initialised.
    sdk.Update(); // nothing asked yet
    EXPECT_FALSE(sdk.IsInitialized());
    sdk.Initialize([&] { ++calls; });
    EXPECT_FALSE(sdk.IsInitialized());
    EXPECT_EQ(calls, 0);
    sdk.Update();
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(calls, 1);
    // A further Update must not call the callback again: a request is dropped once it has been
    // answered.
    sdk.Update();
    EXPECT_EQ(calls, 1);
}

// Requests form a queue that one Update empties. Both early requests are answered by the same
// Update, in the order they were made.
TEST(DesktopSocialSdkTest, EveryRequestGetsItsCallbackInOrder)
{
    DesktopSocialSdk sdk;
    std::vector<int> order;
    sdk.Initialize([&] { order.push_back(1); });
    sdk.Initialize([&] { order.push_back(2); });
    sdk.Update();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // Asked again once initialised (or from inside a callback): answered on the following frame.
    sdk.Initialize(
        [&]
        {
            order.push_back(3);
            // Adds a request while Update is still running callbacks. It must wait for the next
            // Update, so 3 and 4 arrive in separate calls; answering it at once could keep a frame
            // busy forever if a callback kept asking.
            sdk.Initialize([&] { order.push_back(4); });
        });
    // Even when the SDK is already initialised, the callback does not run inside Initialize.
    EXPECT_EQ(order.size(), 2u);
    sdk.Update();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    sdk.Update();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

// Activation is counted and logged without any Initialize call.
TEST(DesktopSocialSdkTest, CountsAndLogsActivations)
{
    LogCapture log;
    DesktopSocialSdk sdk;
    sdk.ActivateApp();
    sdk.ActivateApp();
    EXPECT_EQ(sdk.ActivationCount(), 2);
    EXPECT_EQ(log.Count("[SocialSdk] App activated"), 2);
}

// --- Notifications

class DesktopNotificationsTest : public ServicesTest
{
  protected:
    // "A launch": a new service on the same file, reading the test's clock.
    std::unique_ptr<DesktopNotifications> Launch()
    {
        // The clock lambda holds the fixture, not a copy of the time, so a change to m_Now is also
        // seen by a service that is already running.
        return std::make_unique<DesktopNotifications>(m_Dir / "notifications.sqlite",
                                                      [this] { return m_Now; });
    }
    // The due time is fixed when this is called. Moving m_Now later brings the notification closer
    // and does not shift it.
    Notification At(std::chrono::system_clock::duration fromNow, std::string title = "Come back")
    {
        return {std::move(title), "Your ship is repaired", "icon_small", m_Now + fromNow, true};
    }
    // The channel has to be registered before anything is scheduled on it, since an unknown
    // channel is refused.
    std::unique_ptr<DesktopNotifications> LaunchWithChannel()
    {
        auto notifications = Launch();
        notifications->RegisterChannel({"reminders", "Reminders", "Ship reminders"});
        return notifications;
    }

    // A fixed starting point makes the due times exact, which the "Exactly now" case depends on.
    std::chrono::system_clock::time_point m_Now = std::chrono::system_clock::time_point(1'700'000'000s);
};

TEST_F(DesktopNotificationsTest, UnknownIdIsUnknown)
{
    EXPECT_EQ(Launch()->Status(404), NotificationStatus::Unknown);
}

TEST_F(DesktopNotificationsTest, ScheduleAndChannelsSurviveTheNextLaunch)
{
    // The temporary service is destroyed at the end of this statement, so id 7 and its channel
    // must be on disk before the next launch.
    LaunchWithChannel()->Schedule(At(1h), "reminders", 7);
    auto notifications = Launch();
    EXPECT_EQ(notifications->Status(7), NotificationStatus::Scheduled);
    EXPECT_EQ(notifications->PendingIds(), std::vector<int>{7});

    LogCapture log;
    notifications->Schedule(At(2h), "reminders", 8); // the channel is remembered too
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(notifications->PendingIds(), (std::vector<int>{7, 8}));
}

TEST_F(DesktopNotificationsTest, DueNotificationsAreDeliveredAtTheNextLaunch)
{
    {
        auto notifications = LaunchWithChannel();
        notifications->Schedule(At(1h, "Fuel full"), "reminders", 1);
        notifications->Schedule(At(2h, "Exactly now"), "reminders", 2);
        notifications->Schedule(At(3h, "Later"), "reminders", 3);
    }
    // No service is running while the time passes. Ids 1 and 2, due at 1 h and 2 h, are delivered
    // by the next Launch; id 3, due at 3 h, stays pending. Being due includes the exact moment.
    m_Now += 2h;
    LogCapture log;
    auto notifications = Launch();
    EXPECT_EQ(notifications->Status(1), NotificationStatus::Delivered);
    EXPECT_EQ(notifications->Status(2), NotificationStatus::Delivered);
    EXPECT_EQ(notifications->Status(3), NotificationStatus::Scheduled);
    EXPECT_EQ(notifications->PendingIds(), std::vector<int>{3});
    EXPECT_EQ(log.Texts(LogLevel::Debug),
              (std::vector<std::string>{"[Notifications] Delivered 1: Fuel full",
                                        "[Notifications] Delivered 2: Exactly now"}));
    log.Clear();
    Launch();
    EXPECT_TRUE(log.Lines().empty()); // delivered once only
}

// Covers three states of an id: 1 was delivered at 2 h, 2 is still pending until 5 h, and 99 was
// never scheduled. Cancelling forgets a delivered id as well, so its status goes back to Unknown.
TEST_F(DesktopNotificationsTest, CancelRemovesPendingAndDelivered)
{
    {
        auto notifications = LaunchWithChannel();
        notifications->Schedule(At(1h), "reminders", 1);
        notifications->Schedule(At(5h), "reminders", 2);
    }
    m_Now += 2h;
    auto notifications = Launch();
    notifications->Cancel(1);
    notifications->Cancel(2);
    notifications->Cancel(99);
    EXPECT_EQ(notifications->Status(1), NotificationStatus::Unknown);
    EXPECT_EQ(notifications->Status(2), NotificationStatus::Unknown);
    EXPECT_TRUE(notifications->PendingIds().empty());
}

TEST_F(DesktopNotificationsTest, RescheduleReplacesADeliveredOne)
{
    LaunchWithChannel()->Schedule(At(1h, "First"), "reminders", 5);
    m_Now += 2h;
    // This launch, at 2 h, delivers "First" before the same id is scheduled again for 3 h. The
    // capture starts later, so that delivery is not in the log checked below.
    Launch()->Schedule(At(1h, "Second"), "reminders", 5);
    m_Now += 30min;
    LogCapture log;
    auto notifications = Launch();
    EXPECT_EQ(notifications->Status(5), NotificationStatus::Scheduled);
    // The clock goes from 2 h 30 min to 3 h 30 min, past the new due time of 3 h.
    m_Now += 1h;
    notifications = Launch();
    EXPECT_EQ(notifications->Status(5), NotificationStatus::Delivered);
    EXPECT_EQ(log.Texts(LogLevel::Debug), std::vector<std::string>{"[Notifications] Delivered 5: Second"});
}

TEST_F(DesktopNotificationsTest, UnknownChannelIsRefused)
{
    LogCapture log;
    auto notifications = Launch();
    notifications->Schedule(At(1h), "news", 3);
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"[Notifications] Unknown channel news"});
    // The refused notification must leave no trace under its id, not even a pending one.
    EXPECT_EQ(notifications->Status(3), NotificationStatus::Unknown);
}

TEST_F(DesktopNotificationsTest, DamagedFileIsSetAside)
{
    WriteBytes(m_Dir / "notifications.sqlite", GARBAGE);
    LogCapture log;
    auto notifications = LaunchWithChannel();
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    ASSERT_FALSE(notifications->CorruptFileMovedTo().empty());
    EXPECT_EQ(ReadBytes(notifications->CorruptFileMovedTo()), GARBAGE);
    notifications->Schedule(At(1h), "reminders", 1);
    // Reads through a second service while the first is still open, so the schedule must already
    // be in the replacement file.
    EXPECT_EQ(Launch()->Status(1), NotificationStatus::Scheduled);
}

TEST_F(DesktopNotificationsTest, InMemoryKeepsTheSchedule)
{
    DesktopNotifications notifications({}, [this] { return m_Now; });
    notifications.RegisterChannel({"reminders", "Reminders", ""});
    notifications.Schedule(At(1h), "reminders", 2);
    EXPECT_EQ(notifications.Status(2), NotificationStatus::Scheduled);
}
} // namespace
