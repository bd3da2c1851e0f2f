/*
 * Builds upgrade tracks from JSON and checks how their level is saved, read back and reported. The
 * level lives in the preference store as an index counted from zero, under a key made from the
 * asset's name, while CurrentLevelNumber and the analytics names count from one. Tests either move
 * the level with Upgrade or write the key themselves, and in both cases the track must answer from
 * what the store holds at that moment.
 */
#include "../resources/EconomyTestSupport.h"

#include "platform/core/Log.h"
#include "platform/services/DesktopAnalytics.h"
#include "resources/UpgradeData.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>

namespace
{
class UpgradeDataTest : public testing::Test
{
  protected:
    // Level i adds 0.5 * i and costs 10 * i iron, so three levels add 0, 0.5 and 1 and cost 0, 10
    // and 20.
    UpgradeData& MakeTrack(const std::string& name, int levels)
    {
        // Created as an array explicitly, because a default json value is null and would stay null
        // for a track of zero levels.
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < levels; ++i)
            list.push_back({{"m_Amount", 0.5f * i},
                            {"m_Cost", {{"m_Resources", {{{"m_Type", "IRON"}, {"m_Amount", 10 * i}}}}}}});
        return AddAsset<UpgradeData>(
            *m_Engine, name, {{"m_AnalyticsName", "Mining"}, {"m_name", "Mining Power"}, {"m_Levels", list}});
    }
    std::vector<std::string> SentEvents()
    {
        // The cast is not checked at run time: it relies on MakeEngine having set up
        // DesktopAnalytics.
        return static_cast<DesktopAnalytics&>(m_Engine->Analytics()).QueuedEventNames();
    }

    std::unique_ptr<Engine> m_Engine = MakeEngine();
    LogCapture m_Log;
};

TEST_F(UpgradeDataTest, FreshTrackStartsAtTheFirstLevel)
{
    UpgradeData& track = MakeTrack("MiningUpgrade", 3);
    EXPECT_EQ(track.CurrentLevelIndex(), 0);
    EXPECT_EQ(track.CurrentLevelNumber(), 1);
    EXPECT_EQ(track.CurrentLevel().Amount(), 0.0f);
    // This is the price of the second entry, 10 iron, and not that of the current one, which is 0.
    EXPECT_EQ(track.NextLevelCost().Cost()[0].Amount(), 10.0f);
    EXPECT_EQ(track.MaxLevel().Amount(), 1.0f);
    EXPECT_FALSE(track.IsAtMaxLevel());
    EXPECT_EQ(track.DisplayName(), "Mining Power");
    EXPECT_TRUE(MakeTrack("Single", 1).IsAtMaxLevel());
}

TEST_F(UpgradeDataTest, UpgradeSavesAtOnceNotifiesThenReportsTheNewLevel)
{
    UpgradeData& track = MakeTrack("MiningUpgrade", 3);
    // Done before anyone subscribes, so the listener hears the second upgrade alone. It also
    // leaves one event queued, which is why the listener expects exactly one.
    track.Upgrade();
    std::vector<std::string> order;
    track.OnUpgrade.Subscribe(
        [&]
        {
            order.push_back("upgrade");
            EXPECT_EQ(SentEvents().size(), 1u) << "the new level is reported after OnUpgrade";
            EXPECT_EQ(m_Engine->Store().GetInt("UPGRADE_MiningUpgrade_LEVEL"), 2);
            EXPECT_EQ(m_Engine->Store().PendingChanges(), 0u)
                << "the level is saved before anyone hears of it";
        });
    m_Log.Clear();
    track.Upgrade();
    EXPECT_EQ(order.size(), 1u);
    EXPECT_EQ(track.CurrentLevelNumber(), 3);
    EXPECT_TRUE(track.IsAtMaxLevel());
    // The name carries the level number, padded to two digits: saved index 2 is reported as
    // Level03.
    EXPECT_TRUE(m_Log.Contains("[Analytics] Upgrade:Mining:Level03"));
    EXPECT_EQ(SentEvents(), (std::vector<std::string>{"Upgrade:Mining:Level02", "Upgrade:Mining:Level03"}));
}

TEST_F(UpgradeDataTest, UpgradeAtTheTopChangesNothingAndSaysSo)
{
    UpgradeData& track = MakeTrack("SpeedUpgrade", 2);
    track.Upgrade();
    int notified = 0;
    track.OnUpgrade.Subscribe([&] { ++notified; });
    track.Upgrade();
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(track.CurrentLevelIndex(), 1);
    EXPECT_TRUE(m_Log.Contains(
        "Upgrade SpeedUpgrade is already at max level. Can't upgrade. Please check IsAtMaxLevel first"));
}

TEST_F(UpgradeDataTest, TracksSharingTheSaveSeeTheSameLevel)
{
    UpgradeData& track = MakeTrack("OxygenUpgrade", 4);
    // Written after the track was made, so a level remembered inside the track would show up here
    // as a stale 1. Index 2 is level 3 and adds 0.5 * 2 = 1.
    m_Engine->Store().SetInt("UPGRADE_OxygenUpgrade_LEVEL", 2); // another component's upgrade, as saved
    EXPECT_EQ(track.CurrentLevelNumber(), 3);
    EXPECT_EQ(track.CurrentLevel().Amount(), 1.0f);
}

TEST_F(UpgradeDataTest, ASavedLevelOutsideTheTrackReadsAsTheNearestLevel)
{
    UpgradeData& track = MakeTrack("OxygenUpgrade", 3);
    m_Engine->Store().SetInt("UPGRADE_OxygenUpgrade_LEVEL", 99);
    EXPECT_EQ(track.CurrentLevel().Amount(), 1.0f);
    EXPECT_TRUE(track.IsAtMaxLevel());
    m_Engine->Store().SetInt("UPGRADE_OxygenUpgrade_LEVEL", -4);
    EXPECT_EQ(track.CurrentLevelNumber(), 1);
}

// Only Upgrade writes the level, and never past the last: a larger one is damage, said once per key.
TEST_F(UpgradeDataTest, ASavedLevelPastTheLastIsReadAsTheLastWithOneWarning)
{
    // 3 is the first index past a track of three levels. The largest int must be limited before
    // one is added to get the level number, or the sum would overflow.
    for (int saved : {3, 99, std::numeric_limits<int>::max()})
    {
        SCOPED_TRACE(saved);
        // A new engine for each value, since the warning is given once per key and would otherwise
        // be used up by the first pass.
        m_Engine = MakeEngine();
        UpgradeData& track = MakeTrack("OxygenUpgrade", 3);
        m_Engine->Store().SetInt("UPGRADE_OxygenUpgrade_LEVEL", saved);
        LogCapture log;
        // Fifteen reads in all, through three different methods, and still a single warning.
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(track.CurrentLevelNumber(), 3);
            EXPECT_EQ(track.CurrentLevel().Amount(), 1.0f);
            EXPECT_TRUE(track.IsAtMaxLevel());
        }
        EXPECT_EQ(
            log.Texts(LogLevel::Warning),
            std::vector<std::string>{fmt::format("Preferences: UPGRADE_OxygenUpgrade_LEVEL holds the whole "
                                                 "number {} where the game reads a whole number of at most "
                                                 "2; using 2",
                                                 saved)});
    }
    m_Engine->Store().SetInt("UPGRADE_OxygenUpgrade_LEVEL", 2);
    LogCapture log;
    // The limit is inclusive: 2 is the last index of three levels and comes back unchanged.
    EXPECT_EQ(m_Engine->Store().GetIntAtMost("UPGRADE_OxygenUpgrade_LEVEL", 0, 2), 2);
    EXPECT_TRUE(log.Lines().empty()) << "the last level itself is sound";
}

TEST_F(UpgradeDataTest, ATrackWithoutLevelsIsReportedAndStaysUsable)
{
    UpgradeData& track = MakeTrack("Empty", 0);
    EXPECT_TRUE(m_Log.Contains("Upgrade Empty has no levels; add at least one to m_Levels"));
    // With no entry to return, the track still answers with a level that adds nothing, and it
    // counts as being at the top so that nobody tries to upgrade it.
    EXPECT_EQ(track.CurrentLevel().Amount(), 0.0f);
    EXPECT_TRUE(track.IsAtMaxLevel());
}
} // namespace
