// The desktop analytics queue is bounded (the oldest events go first, and how many went is counted in the
// file) and can be exported as JSON lines.

#include "platform/core/Log.h"
#include "platform/services/DesktopAnalytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace
{
class AnalyticsQueueLimitTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A random name keeps runs at the same time out of each other's folder.
        m_Dir = fs::temp_directory_path() / ("starwreck-queue-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    fs::path QueueFile() const { return m_Dir / "analytics.sqlite"; }

    static std::vector<nlohmann::json> ReadLines(const fs::path& file)
    {
        // parse throws on a line that is not a whole JSON value, so an event spread over two lines
        // would fail the test.
        std::vector<nlohmann::json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    fs::path m_Dir;
};

TEST_F(AnalyticsQueueLimitTest, TheQueueKeepsTheNewestEventsUpToItsLimitAndCountsTheRest)
{
    LogCapture log;
    {
        // The block ends this service before the next one opens the same file, as a relaunch
        // would.
        DesktopAnalytics analytics(QueueFile(), 5);
        analytics.Initialize();
        for (int i = 0; i < 8; ++i)
            analytics.SendDesignEvent("Mining:IRON:" + std::to_string(i));
        EXPECT_EQ(analytics.QueuedCount(), 5u);
        EXPECT_EQ(analytics.QueuedEventNames(),
                  (std::vector<std::string>{"Mining:IRON:3", "Mining:IRON:4", "Mining:IRON:5",
                                            "Mining:IRON:6", "Mining:IRON:7"}));
        // Eight sent with room for five: events 0, 1 and 2 went.
        EXPECT_EQ(analytics.DroppedCount(), 3u);
    }
    const auto warnings = log.Texts(LogLevel::Warning);
    // Three events were dropped, but the warning comes once and not with each drop.
    ASSERT_EQ(warnings.size(), 1u) << "said once";
    EXPECT_EQ(warnings[0], "Analytics queue: " + QueueFile().string() +
                               " holds 5 events, the most it keeps; the oldest are dropped and counted");

    // The next launch goes on from the file: the count lives there.
    DesktopAnalytics next(QueueFile(), 5);
    next.Initialize();
    EXPECT_EQ(next.DroppedCount(), 3u);
    next.SendDesignEvent("Mining:IRON:8");
    EXPECT_EQ(next.QueuedCount(), 5u);
    // The ninth event pushes out number 3, so 4 is now the oldest and the stored count goes from 3
    // to 4.
    EXPECT_EQ(next.QueuedEventNames().front(), "Mining:IRON:4");
    EXPECT_EQ(next.DroppedCount(), 4u);
}

TEST_F(AnalyticsQueueLimitTest, EventsWaitingInMemoryAreBoundedToo)
{
    DesktopAnalytics analytics(QueueFile(), 4); // not initialised: everything waits in memory
    for (int i = 0; i < 10; ++i)
        analytics.SendDesignEvent("e" + std::to_string(i));
    EXPECT_EQ(analytics.QueuedEventNames(), (std::vector<std::string>{"e6", "e7", "e8", "e9"}));
    // Ten sent with room for four leaves e6 to e9 and six dropped.
    EXPECT_EQ(analytics.DroppedCount(), 6u);
    analytics.Initialize();
    // Moving the waiting events into the file must neither drop more of them nor count the six
    // again.
    EXPECT_EQ(analytics.QueuedEventNames(), (std::vector<std::string>{"e6", "e7", "e8", "e9"}));
    EXPECT_EQ(analytics.DroppedCount(), 6u) << "the memory's count reaches the file";
    // The first service is still open here, so the count must have reached the file by now and not
    // wait for its destructor.
    DesktopAnalytics next(QueueFile(), 4);
    next.Initialize();
    EXPECT_EQ(next.DroppedCount(), 6u);
}

TEST_F(AnalyticsQueueLimitTest, AnOlderQueueLongerThanTheLimitIsCutAtTheNextEvent)
{
    {
        // With a limit of 100 the fifty events all fit, which leaves a file longer than the next
        // service allows.
        DesktopAnalytics unbounded(QueueFile(), 100);
        unbounded.Initialize();
        for (int i = 0; i < 50; ++i)
            unbounded.SendDesignEvent("old" + std::to_string(i));
    }
    DesktopAnalytics analytics(QueueFile(), 10);
    analytics.Initialize();
    analytics.SendDesignEvent("new");
    EXPECT_EQ(analytics.QueuedCount(), 10u);
    EXPECT_EQ(analytics.QueuedEventNames().back(), "new");
    // Fifty old events and one new make 51; ten stay, so 41 are counted as dropped. One send has
    // to remove many rows here, not just one.
    EXPECT_EQ(analytics.DroppedCount(), 41u);
}

TEST_F(AnalyticsQueueLimitTest, TheDefaultLimitHoldsDaysOfPlay)
{
    // About 130 events per hour of mining: ten thousand are some 75 hours.
    EXPECT_EQ(DesktopAnalytics::MAX_QUEUED_EVENTS, 10000u);
    // The limit is left out here, so this checks the constructor's default and not just the
    // constant.
    EXPECT_EQ(DesktopAnalytics(QueueFile()).MaxQueued(), 10000u);
}

TEST_F(AnalyticsQueueLimitTest, ExportWritesOneJsonObjectPerEventOldestFirstAndKeepsTheQueue)
{
    DesktopAnalytics analytics(QueueFile());
    analytics.Initialize();
    analytics.SendDesignEvent("Mining:IRON:Collected");
    analytics.SendDesignEvent("Ship:Level \"2\"\nUp"); // quotes and a newline stay inside their line
    const fs::path out = m_Dir / "events.jsonl";
    // Export returns how many events it wrote.
    EXPECT_EQ(analytics.Export(out), 2u);
    const auto lines = ReadLines(out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "Mining:IRON:Collected");
    EXPECT_EQ(lines[1]["name"], "Ship:Level \"2\"\nUp");
    for (const auto& line : lines)
    {
        EXPECT_EQ(line["session"], analytics.SessionId());
        EXPECT_TRUE(line["time"].is_string());
        // Exactly name, session and time: a field added to the export has to be added here too.
        EXPECT_EQ(line.size(), 3u);
    }
    // Exporting only reads; the events stay queued.
    EXPECT_EQ(analytics.QueuedCount(), 2u);
    // No partial file may be left beside the finished export.
    EXPECT_FALSE(fs::exists(out.string() + ".partial"));
}

TEST_F(AnalyticsQueueLimitTest, ExportToAFolderThatDoesNotExistThrowsOneLineNamingTheFile)
{
    DesktopAnalytics analytics(QueueFile());
    analytics.Initialize();
    analytics.SendDesignEvent("x");
    // The folder "missing" is never made, and Export is expected to fail rather than create it.
    const fs::path out = m_Dir / "missing" / "events.jsonl";
    try
    {
        analytics.Export(out);
        FAIL() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_THAT(e.what(), HasSubstr("cannot write the analytics export " + out.string()));
        // The message must fit on one line, so it may not carry a line break.
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
}
} // namespace
