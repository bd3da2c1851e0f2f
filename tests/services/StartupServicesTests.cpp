// The load-time hooks, the social SDK start and the daily reminders.

#include "support/RecordingServices.h"
#include "support/TestEngine.h"

#include "game/GameTypes.h"
#include "platform/core/Log.h"
#include "platform/services/LocalNotifications.h"
#include "services/LocalNotificationHelper.h"
#include "services/SocialSdkInitializer.h"
#include "services/StartupHooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

namespace
{
using TimePoint = LocalNotificationHelper::TimePoint;

// The device's schedule, shared by the launches of one test.
struct Device
{
    // The status is kept beside the record so a test can mark a reminder as delivered and leave
    // its contents as they were.
    struct Entry
    {
        NotificationStatus Status;
        Notification Record;
    };
    // Keyed by id, so scheduling an id again replaces its entry, and Pending lists the ids in
    // rising order.
    std::map<int, Entry> Entries;
    // Each registration is appended, even a repeated one, so the last element is the most recent.
    std::vector<NotificationChannel> Channels;
    int Cancels = 0;

    // Delivered entries stay in the map but are not listed here.
    std::vector<int> Pending() const
    {
        std::vector<int> ids;
        for (const auto& [id, e] : Entries)
            if (e.Status == NotificationStatus::Scheduled)
                ids.push_back(id);
        return ids;
    }
};

// Each launch gets its own fake, but the state lives in the shared Device, so it outlasts the
// engine that owns the fake.
class FakeNotifications : public ILocalNotifications
{
  public:
    explicit FakeNotifications(std::shared_ptr<Device> device) : m_Device(std::move(device)) {}
    void RegisterChannel(const NotificationChannel& channel) override
    {
        m_Device->Channels.push_back(channel);
    }
    void Schedule(const Notification& n, const std::string& channelId, int id) override
    {
        // A reminder for a channel that was not registered earlier is dropped without a word, so
        // anything pending also proves that the channel came first.
        const bool known = std::any_of(m_Device->Channels.begin(), m_Device->Channels.end(),
                                       [&](const NotificationChannel& c) { return c.Id == channelId; });
        if (known)
            m_Device->Entries[id] = {NotificationStatus::Scheduled, n};
    }
    void Cancel(int id) override
    {
        // Counts every call, even one for an id that has no entry.
        ++m_Device->Cancels;
        m_Device->Entries.erase(id);
    }
    NotificationStatus Status(int id) const override
    {
        auto it = m_Device->Entries.find(id);
        // An id that was never scheduled and one that was cancelled both read as Unknown.
        return it == m_Device->Entries.end() ? NotificationStatus::Unknown : it->second.Status;
    }

  private:
    std::shared_ptr<Device> m_Device;
};

// A local wall-clock time on a fixed day, whatever the machine's time zone.
TimePoint Local(int hour, int minute = 0, int day = 10)
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 5;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // Lets mktime decide whether summer time applies on that day, so the hour means the same in
    // every time zone.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

class RemindersTest : public ::testing::Test
{
  protected:
    // One launch of the game at `now`: a fresh engine over the same device. `before` runs on that
    // engine ahead of the reminders.
    void Launch(TimePoint now, const std::function<void(Engine&)>& before = nullptr)
    {
        EngineServices s;
        s.Notifications = std::make_unique<FakeNotifications>(device);
        TestEngine engine(std::move(s));
        // The clock must be in place before the reminders are set, because their times are counted
        // from it.
        LocalNotificationHelper::Settings(engine.Get()).Now = [now] { return now; };
        if (before)
            before(engine.Get());
        LocalNotificationHelper::SetDailyReminders(engine.Get());
    }
    // The test framework builds a new fixture for each test, so launches within one test share
    // this device and separate tests do not.
    std::shared_ptr<Device> device = std::make_shared<Device>();
};

TEST_F(RemindersTest, EachLaunchLeavesThreeRemindersTimedFromIt)
{
    Launch(Local(12));
    // An hour after the first launch, so a reminder left over from it would show 12:00 instead of
    // 13:00.
    Launch(Local(13));
    EXPECT_THAT(device->Pending(), ElementsAre(0, 1, 2));
    for (int id = 0; id < 3; ++id)
    {
        const Notification& n = device->Entries[id].Record;
        // Launched on the 10th at 13:00, id 0 fires on the 11th, id 1 on the 12th and id 2 on the
        // 13th, all at 13:00.
        EXPECT_EQ(n.FireTime, Local(13, 0, 11 + id)) << id;
        EXPECT_EQ(n.Title, "Your ship is broken!");
        EXPECT_EQ(n.Text, "Gather materials and repair it ship right away!");
        EXPECT_EQ(n.SmallIcon, "icon_0");
        EXPECT_TRUE(n.ShouldAutoCancel);
    }
    const NotificationChannel& channel = device->Channels.back();
    EXPECT_EQ(channel.Id, "default_id");
    EXPECT_EQ(channel.Name, "default");
    EXPECT_EQ(channel.Description, "default channel");
    EXPECT_EQ(channel.Importance, 3);
    EXPECT_EQ(channel.LockScreenVisibility, 1);
    EXPECT_FALSE(channel.CanBypassDnd);
}

TEST_F(RemindersTest, ADeliveredReminderIsNotCancelledAndItsIdIsReused)
{
    Launch(Local(12));
    // Stands in for the device having shown the first reminder between the launches.
    device->Entries[0].Status = NotificationStatus::Delivered;
    // Drops whatever the first launch counted, so the check below sees the second launch alone.
    device->Cancels = 0;
    Launch(Local(12, 0, 12));
    EXPECT_EQ(device->Cancels, 2) << "only the two pending ones";
    EXPECT_THAT(device->Pending(), ElementsAre(0, 1, 2));
    // The second launch is on the 12th, so the reused id 0 now fires on the 13th.
    EXPECT_EQ(device->Entries[0].Record.FireTime, Local(12, 0, 13));
}

TEST_F(RemindersTest, WhenSendingIsOffTheLineIsStillWrittenButNothingIsScheduled)
{
    LogCapture log;
    // Sending has to be stopped through this hook, because each launch makes a fresh engine and
    // sets the reminders before it returns.
    Launch(Local(12), [](Engine& e) { LocalNotificationHelper::StopSendingNotifications(e); });
    EXPECT_TRUE(device->Pending().empty());
    EXPECT_EQ(log.CountContaining("[LocalNotificationHelper] Trying to Schedule notification D"), 3);
    EXPECT_TRUE(log.Contains("[LocalNotificationHelper] Trying to Schedule notification D1 on " +
                             LocalNotificationHelper::DateTimeText(Local(12, 0, 11))));
}

TEST_F(RemindersTest, NightTimesMoveToEightInTheMorning)
{
    const struct
    {
        TimePoint In;
        TimePoint Out;
        bool Adjusted;
    } cases[] = {
        {Local(21, 59), Local(21, 59), false},  {Local(22, 0), Local(8, 0, 11), true},
        {Local(23, 30), Local(8, 0, 11), true}, {Local(3, 15), Local(8, 0), true},
        {Local(8, 0), Local(8, 0), true}, // both bounds count as night; 08:00 stays 08:00
        {Local(8, 1), Local(8, 1), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(LocalNotificationHelper::DateTimeText(c.In));
        // Starts as the opposite of the expected answer, so the function must write the flag in
        // both cases; leaving it untouched fails.
        bool adjusted = !c.Adjusted;
        EXPECT_EQ(LocalNotificationHelper::AdjustDNDDateTime(c.In, adjusted), c.Out);
        EXPECT_EQ(adjusted, c.Adjusted);
    }
    LogCapture log;
    Launch(Local(23));
    // Launched at 23:00 on the 10th, the first reminder would fall at 23:00 on the 11th and so
    // moves to 08:00 on the 12th.
    EXPECT_EQ(device->Entries[0].Record.FireTime, Local(8, 0, 12));
    EXPECT_TRUE(
        log.Contains("Notification was trying to schedule to 23:00:00. It's within DND hours (22:00:00 - "
                     "08:00:00). Rescheduling it to " +
                     LocalNotificationHelper::DateTimeText(Local(8, 0, 12))));
}

// Gives the startup code recorders that write into one list, so the order between analytics,
// facade and SDK can be checked.
class StartupTest : public ::testing::Test
{
  protected:
    StartupTest() : calls(std::make_shared<ServiceCalls>())
    {
        // Done before any scene is loaded, since a scene here names GameController by its type.
        RegisterGameTypes();
        EngineServices s;
        s.Analytics = std::make_unique<RecordingAnalytics>(calls);
        s.Publishing = std::make_unique<RecordingFacade>(calls);
        auto sdk = std::make_unique<ManualSocialSdk>(calls);
        // The plain pointer is taken before ownership moves to the engine; it is valid only while
        // the engine lives.
        social = sdk.get();
        s.SocialSdk = std::move(sdk);
        engine = std::make_unique<TestEngine>(std::move(s));
    }
    std::shared_ptr<ServiceCalls> calls;
    ManualSocialSdk* social = nullptr;
    std::unique_ptr<TestEngine> engine;
};

TEST_F(StartupTest, TheSdkIsStartedOnceAndActivatedWhenReadyAndOnEveryResume)
{
    SocialSdkInitializer::Create(engine->Get());
    engine->Frames(1);
    EXPECT_THAT(calls->Calls, ElementsAre("sdk.Initialize"));
    // The SDK has not reported ready yet, so this resume asks for initialisation again instead of
    // activating.
    engine->Get().SetPaused(true);
    engine->Get().SetPaused(false); // still initialising: another request
    EXPECT_THAT(calls->Calls, ElementsAre("sdk.Initialize", "sdk.Initialize"));
    // Both requests are still open, so completing them activates the app twice, once for each.
    social->Complete();
    EXPECT_THAT(calls->Calls,
                ElementsAre("sdk.Initialize", "sdk.Initialize", "sdk.ActivateApp", "sdk.ActivateApp"));
    calls->Calls.clear();
    // Now that the SDK is ready, a resume activates at once and sends no new Initialize.
    engine->Get().SetPaused(true);
    engine->Get().SetPaused(false);
    EXPECT_THAT(calls->Calls, ElementsAre("sdk.ActivateApp"));
    engine->Load(R"({"objects": []})");
    EXPECT_NE(engine->GetScene().Find("SocialSdkInitializer"), nullptr) << "kept across scene loads";
}

TEST_F(StartupTest, LoadHooksRunOnceAfterTheFirstSceneAndTheControllerReportsTheStart)
{
    // The hooks must be added before the first load, which is what sets them off.
    AddGameLoadHooks(engine->Get());
    LogCapture log;
    engine->Load(R"({"objects": [{"name": "Game", "components": [{"type": "GameController"}]}]})");
    // Analytics starts and the reminders are set within the load itself; the facade call and the
    // SDK start appear only once frames run.
    EXPECT_THAT(calls->Calls, ElementsAre("analytics.Initialize"));
    EXPECT_EQ(log.CountContaining("[LocalNotificationHelper] Trying to Schedule notification"), 3);
    engine->Frames(2);
    EXPECT_THAT(calls->Calls,
                ElementsAre("analytics.Initialize", "facade.GameplayStarted", "sdk.Initialize"));
    EXPECT_EQ(log.Count("[Analytics] Game Started"), 1);
    // A second load must not run the hooks again, so the analytics count stays at one.
    engine->Load(R"({"objects": []})");
    EXPECT_EQ(std::count(calls->Calls.begin(), calls->Calls.end(), "analytics.Initialize"), 1);
}
} // namespace
