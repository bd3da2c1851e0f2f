// Each analytics operation: its debug line, then its design event, then its facade hook.

#include "support/RecordingServices.h"
#include "support/TestEngine.h"

#include "platform/core/Log.h"
#include "services/AnalyticsHelper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAreArray;

namespace
{
// Runs the analytics calls against an engine whose analytics and publishing services write into
// one shared list, so events and facade calls can be compared as a single sequence. The table test
// empties that list before each case, captures the log around the call and compares both with the
// row. The list cannot show where the log line falls, so a second test builds its own engine with
// a fake that logs as it sends. The last test checks the number text on its own.
class AnalyticsHelperTest : public ::testing::Test
{
  protected:
    // Members are built in the order they are declared, so calls must stay above engine:
    // Services(calls) hands that pointer to the recorders while engine is being built.
    AnalyticsHelperTest() : calls(std::make_shared<ServiceCalls>()), engine(Services(calls)) {}
    static EngineServices Services(const std::shared_ptr<ServiceCalls>& calls)
    {
        EngineServices s;
        s.Analytics = std::make_unique<RecordingAnalytics>(calls);
        s.Publishing = std::make_unique<RecordingFacade>(calls);
        return s;
    }
    std::shared_ptr<ServiceCalls> calls;
    TestEngine engine;
};

TEST_F(AnalyticsHelperTest, EveryOperationLogsThenSendsThenCallsTheFacade)
{
    const struct
    {
        std::function<void(Engine&)> Call;
        const char* Line;
        // The complete expected list, in order. GameStarted expects a facade entry and no event,
        // while the tutorial rows expect the event first and the facade entry second.
        std::vector<std::string> Sent;
    } cases[] = {
        {[](Engine& e) { AnalyticsHelper::GameStarted(e); },
         "[Analytics] Game Started",
         {"facade.GameplayStarted"}},
        {[](Engine& e) { AnalyticsHelper::Upgrade(e, "Speed", 2); },
         "[Analytics] Upgrade:Speed:Level02",
         {"event Upgrade:Speed:Level02"}},
        {[](Engine& e) { AnalyticsHelper::Collected(e, "IRON"); },
         "[Analytics] ResourceCollected:IRON",
         {"event ResourceCollected:IRON"}},
        {[](Engine& e) { AnalyticsHelper::RoomFixStep(e, "Engine", "GOLD"); },
         "[Analytics] RoomFix:Engine:GOLD",
         {"event RoomFix:Engine:GOLD"}},
        {[](Engine& e) { AnalyticsHelper::RoomFixed(e, "Engine"); },
         "[Analytics] RoomFix:Engine:Fixed",
         {"event RoomFix:Engine:Fixed"}},
        {[](Engine& e) { AnalyticsHelper::ShipLevelUp(e, 3); },
         "[Analytics] Spaceship:Level03",
         {"event Spaceship:Level03"}},
        {[](Engine& e) { AnalyticsHelper::ShipLevelUp(e, 10); },
         "[Analytics] Spaceship:Level10",
         {"event Spaceship:Level10"}},
        {[](Engine& e) { AnalyticsHelper::ShipLevelUp(e, 123); },
         "[Analytics] Spaceship:Level123",
         {"event Spaceship:Level123"}},
        {[](Engine& e) { AnalyticsHelper::EnterShuttle(e); },
         "[Analytics] Shuttle:Enter",
         {"event Shuttle:Enter"}},
        {[](Engine& e) { AnalyticsHelper::ExitShuttle(e); },
         "[Analytics] Shuttle:Exit",
         {"event Shuttle:Exit"}},
        {[](Engine& e) { AnalyticsHelper::PlayerDeath(e); },
         "[Analytics] PlayerDeath",
         {"event PlayerDeath"}},
        {[](Engine& e) { AnalyticsHelper::TutorialStarted(e, "01-Story"); },
         "[Analytics] Tutorial Started (01-Story)",
         {"event Tutorial:01-Story:Started", "facade.StepStarted 01-Story"}},
        {[](Engine& e) { AnalyticsHelper::TutorialFailed(e, "02-Mine"); },
         "[Analytics] Tutorial Failed (02-Mine)",
         {"event Tutorial:02-Mine:Failed", "facade.StepFailed"}},
        {[](Engine& e) { AnalyticsHelper::TutorialFinished(e, "02-Mine"); },
         "[Analytics] Tutorial Finish (02-Mine)",
         {"event Tutorial:02-Mine:Finish", "facade.StepCompleted"}},
        {[](Engine& e) { AnalyticsHelper::Collected(e, ""); },
         "[Analytics] ResourceCollected:",
         {"event ResourceCollected:"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Line);
        // All rows share one fixture, so entries left by the previous row would fail this one.
        calls->Calls.clear();
        std::vector<std::string> order;
        {
            // A new capture for each row keeps the count of lines at one; it ends with the block,
            // before the calls are compared.
            LogCapture log;
            c.Call(engine.Get());
            // Stops the test here if nothing was logged, because the next checks read element 0.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].Level, LogLevel::Debug);
            EXPECT_EQ(log.Lines()[0].Text, c.Line);
        }
        // Compares length as well as order, so an extra or repeated call fails too.
        EXPECT_THAT(calls->Calls, ElementsAreArray(c.Sent));
    }
}

TEST_F(AnalyticsHelperTest, TheLogLineComesBeforeTheEvent)
{
    // The capture sees the line; a subscriber-like analytics fake sees the event; compare their order
    // through a log written from inside the fake.
    struct Ordered : IAnalyticsService
    {
        void Initialize() override {}
        bool IsInitialized() const override { return true; }
        // Logging from inside the send puts the event into the same captured sequence as the
        // helper's own line, which makes their order visible.
        void SendDesignEvent(const std::string& e) override { Log::Debug("sent " + e); }
    };
    EngineServices s;
    s.Analytics = std::make_unique<Ordered>();
    TestEngine own(std::move(s));
    LogCapture log;
    AnalyticsHelper::PlayerDeath(own.Get());
    EXPECT_THAT(log.Texts(LogLevel::Debug),
                ElementsAreArray({"[Analytics] PlayerDeath", "sent PlayerDeath"}));
}

TEST(AnalyticsNumbersTest, AtLeastTwoDigits)
{
    // Two digits is a minimum width, not a limit: 1 becomes 01 and 123 stays whole. The sign is
    // not counted, so -1 becomes -01 and not -1.
    const std::pair<int, const char*> cases[] = {{0, "00"}, {1, "01"}, {12, "12"}, {123, "123"}, {-1, "-01"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(AnalyticsHelper::TwoDigits(value), text) << value;
}
} // namespace
