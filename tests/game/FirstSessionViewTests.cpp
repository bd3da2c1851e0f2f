// What the shipped level shows around its modal moments: the corner buttons step aside for a popup and
// at death, the death popup lists only what was lost, and the ending comes once, when the last of the
// ship's stash areas is paid.

#include "../support/ShippedLevel.h"

#include "control/PlayFieldBounds.h"
#include "foundation/PlayerConfig.h"
#include "game/EndingPanel.h"
#include "game/HudGuard.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TextLabel.h"
#include "player/AirWarning.h"
#include "player/PlayerLife.h"
#include "player/PlayerOxygen.h"
#include "presentation/DeathPopup.h"
#include "presentation/DeathPopupResourceItem.h"
#include "resources/PlayerInventory.h"
#include "resources/UpgradeData.h"
#include "ship/Spaceship.h"
#include "ship/StashArea.h"
#include "tutorial/GoalBanner.h"
#include "upgrades/UpgradeUIItem.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

namespace
{
class FirstSessionViewTest : public ShippedLevelFixture
{
  protected:
    bool ButtonsShown()
    {
        return Object("Pause Button").ActiveSelf() && Object("Settings Button").ActiveSelf();
    }
    bool ButtonsHidden()
    {
        return !Object("Pause Button").ActiveSelf() && !Object("Settings Button").ActiveSelf();
    }
    DeathPopup& Popup() { return Get<DeathPopup>("Death Popup"); }
};

TEST_F(FirstSessionViewTest, CornerButtonsStepAsideForAModalPopupAndWhileDead)
{
    Launch();
    EXPECT_TRUE(ButtonsShown());

    // A popup open: the buttons go, so nothing is drawn over it; closing it brings them back.
    Get<::Popup>("Tutorial Popup").Show(nullptr);
    RunFrames(*m_Engine, 1);
    EXPECT_TRUE(ButtonsHidden());
    Get<::Popup>("Tutorial Popup").Close();
    RunFrames(*m_Engine, 1);
    EXPECT_TRUE(ButtonsShown());

    // Out in space until the tank and the extra time run out: from the death on there is no pause to
    // offer, before and while the death popup is open.
    MoveTo({0.0f, 0.0f, -12.0f});
    PlayerLife& life = Get<PlayerLife>("Astronaut");
    RunUntil([&] { return !life.IsAlive(); }, 60 * 120);
    ASSERT_FALSE(life.IsAlive());
    RunFrames(*m_Engine, 1);
    EXPECT_TRUE(ButtonsHidden());
    RunUntil([&] { return Object("Death Popup").ActiveSelf(); }, 60 * 5);
    ASSERT_TRUE(Object("Death Popup").ActiveSelf());
    EXPECT_TRUE(ButtonsHidden());
    Popup().Close();
    RunUntil([&] { return life.IsAlive(); }, 60 * 10);
    RunFrames(*m_Engine, 1);
    EXPECT_TRUE(ButtonsShown());
}

// The popup lists the lines a death set, a line of 0 included, stacked from the top without gaps.
TEST_F(FirstSessionViewTest, DeathPopupStacksTheLinesSetWithoutGaps)
{
    Launch();
    DeathPopup& popup = Popup();
    const float firstRow = Object("Death Popup Loss IRON").Node().LocalPosition().y;
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> losses;
        std::vector<std::string> listed;
    } cases[] = {
        {"a zero line is listed with the next below it",
         {{0, 0.0f}, {1, 5.0f}},
         {"Death Popup Loss IRON", "Death Popup Loss NICKEL"}},
        {"the gap of an unset line closes",
         {{0, 3.0f}, {2, 1.0f}},
         {"Death Popup Loss IRON", "Death Popup Loss GOLD"}},
        {"a lone zero is still a line", {{2, 0.0f}}, {"Death Popup Loss GOLD"}},
        {"nothing set", {}, {}},
    };
    for (const Case& c : cases)
    {
        for (const auto& [line, amount] : c.losses)
            popup.SetLossText(line, amount);
        popup.Show(nullptr);
        RunFrames(*m_Engine, 1);
        const std::vector<const DeathPopupResourceItem*> listed = popup.ListedLines();
        ASSERT_EQ(listed.size(), c.listed.size()) << c.what;
        for (size_t i = 0; i < listed.size(); ++i)
        {
            EXPECT_EQ(listed[i]->Object().Name(), c.listed[i]) << c.what;
            EXPECT_FLOAT_EQ(listed[i]->Node().LocalPosition().y, firstRow - 90.0f * static_cast<float>(i))
                << c.what;
        }
        EXPECT_EQ(Object("Death Popup Nothing Lost").ActiveSelf(), c.listed.empty()) << c.what;
        popup.Close();
        RunFrames(*m_Engine, 1);
    }
}

// The rim runs round the astronaut's play field, closed, whatever numbers the bounds are given.
TEST_F(FirstSessionViewTest, TheRimIsDrawnAtTheEdgeOfThePlayField)
{
    Launch();
    const PlayFieldBounds& bounds = Get<PlayFieldBounds>("Astronaut");
    const std::vector<glm::vec3> rim = Get<LineRenderer>("Play Field Rim").WorldPositions();
    ASSERT_EQ(rim.size(), 5u);
    EXPECT_EQ(rim.front(), rim.back());
    for (const glm::vec3& corner : rim)
    {
        EXPECT_TRUE(corner.x == bounds.Min().x || corner.x == bounds.Max().x) << corner.x;
        EXPECT_TRUE(corner.z == bounds.Min().z || corner.z == bounds.Max().z) << corner.z;
    }
    EXPECT_NE(rim[0], rim[2]);
}

// Out of the air the HUD says so at once and for a few seconds, then again, to head back, once half the
// tank is gone; back in the air, or dead, it says nothing. The tank drains as it always does.
TEST_F(FirstSessionViewTest, SteppingIntoTheVoidIsAnnouncedLongBeforeTheTankIsHalfGone)
{
    Launch();
    SceneObject& line = Object("Air Warning Line");
    const TextLabel& text = Get<TextLabel>("Air Warning Text");
    PlayerOxygen& oxygen = Get<PlayerOxygen>("Astronaut");
    RunFrames(*m_Engine, 30);
    EXPECT_FALSE(line.ActiveSelf()) << "on the landing deck";

    MoveTo({-12.0f, 0.0f, -20.0f});
    RunUntil([&] { return line.ActiveSelf(); }, 60);
    ASSERT_TRUE(line.ActiveSelf());
    EXPECT_NE(text.Text().find("No air out here"), std::string::npos) << text.Text();
    EXPECT_GT(oxygen.CurrentOxygen(), 0.9f * oxygen.CurrentMaxOxygen());

    RunFrames(*m_Engine, 60 * 5);
    EXPECT_FALSE(line.ActiveSelf()) << "the announcement passes";
    RunUntil([&] { return line.ActiveSelf(); }, 60 * 60);
    ASSERT_TRUE(line.ActiveSelf());
    EXPECT_NE(text.Text().find("head back"), std::string::npos) << text.Text();
    EXPECT_LE(oxygen.CurrentOxygen(), 0.5f * oxygen.CurrentMaxOxygen());
    EXPECT_GT(oxygen.CurrentOxygen(), 0.45f * oxygen.CurrentMaxOxygen()) << "said as the half is reached";

    MoveTo({0.0f, 0.0f, 0.0f});
    RunFrames(*m_Engine, 2);
    EXPECT_FALSE(line.ActiveSelf()) << "back on the deck";
}

// Each upgrade row says what its next level adds, from the shipped tracks and base values.
TEST_F(FirstSessionViewTest, UpgradeRowsSayWhatTheNextLevelGives)
{
    Launch();
    Object("Upgrade Panel").SetActive(true);
    RunFrames(*m_Engine, 1);
    const PlayerConfig& config = *m_Engine->Assets().Find<PlayerConfig>("PlayerConfig");
    const struct
    {
        const char* Track;
        float Base;
        const char* Text;
    } rows[] = {{"Speed", config.Speed(), "+{} % speed"},
                {"Oxygen", config.MaxOxygen(), "+{} % air"},
                {"Mining", config.MiningPower(), "+{} % mining"}};
    for (const auto& row : rows)
    {
        const UpgradeData& track = *m_Engine->Assets().Find<UpgradeData>(std::string(row.Track) + "Upgrade");
        const int percent = UpgradeGainPercent(row.Base, 0.0f, track.Levels().at(1).Amount());
        EXPECT_GT(percent, 0) << row.Track;
        TextLabel& gain = Get<TextLabel>(std::string(row.Track) + " Upgrade Item Gain");
        EXPECT_TRUE(gain.Object().ActiveInHierarchy()) << row.Track;
        EXPECT_EQ(gain.Text(), fmt::format(fmt::runtime(row.Text), percent)) << row.Track;
    }
}

TEST_F(FirstSessionViewTest, TheEndingComesOnceWhenTheLastShipAreaIsPaid)
{
    Launch();
    PreferenceStore& store = m_Engine->Store();
    store.SetInt("STASH_AREA_1_UNLOCKED_KEY", 1); // the machine
    for (const StashArea* area : Get<Spaceship>("Spaceship").CurrentLevelStashAreas())
        store.SetInt("STASH_AREA_" + std::to_string(area->ID()) + "_UNLOCKED_KEY", 1);
    for (const char* key :
         {"TUTORIAL_STORY_TELLING_SAVE_KEY", "TUTORIAL_STEP2_COMPLETED", "TUTORIAL_STEP3_COMPLETED",
          "TUTORIAL_STEP4_COMPLETED", "TUTORIAL_STEPOXYGEN_COMPLETED"})
        store.SetInt(key, 1);
    store.SetInt(EndingPanel::DEATHS_KEY, 2);
    store.Flush();
    Launch();
    EndingPanel& ending = Get<EndingPanel>("Ending Panel");
    SceneObject& panel = Object("Ending Panel Content");
    EXPECT_FALSE(panel.ActiveSelf());

    // Carry the last area's price and stand on its drop place.
    PlayerInventory& inventory = *m_Engine->Assets().Find<PlayerInventory>("PlayerInventory");
    inventory.AddResource(ResourceType::IRON, 320);
    inventory.AddResource(ResourceType::NICKEL, 160);
    inventory.AddResource(ResourceType::GOLD, 80);
    MoveTo(Object("Ship Level 2 Stash Area").Node().Position());
    RunUntil([&] { return panel.ActiveSelf(); }, 60 * 60);
    ASSERT_TRUE(panel.ActiveSelf());
    EXPECT_TRUE(ending.Ended());
    const std::string stats = Object("Ending Panel Stats").GetComponent<TextLabel>()->Text();
    EXPECT_NE(stats.find("Deaths  2"), std::string::npos) << stats;
    EXPECT_NE(stats.find("Time played  "), std::string::npos) << stats;
    EXPECT_FALSE(Object("Pause Button").ActiveSelf()); // a modal panel

    // Play goes on; a later launch over the whole ship shows no ending again.
    ending.Close();
    RunFrames(*m_Engine, 2);
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_TRUE(Object("Pause Button").ActiveSelf());
    Launch();
    RunFrames(*m_Engine, 60);
    EXPECT_FALSE(Object("Ending Panel Content").ActiveSelf());
    EXPECT_FALSE(Get<EndingPanel>("Ending Panel").Ended());
}

TEST_F(FirstSessionViewTest, TheLastAreaOfALevelKeepsTheLevelUpInItsReward)
{
    Launch();
    PreferenceStore& store = m_Engine->Store();
    store.SetInt("STASH_AREA_1_UNLOCKED_KEY", 1); // the machine
    const StashArea& last = Get<StashArea>("Ship Level 1 Stash Area Engine");
    for (const StashArea* area : Get<Spaceship>("Spaceship").CurrentLevelStashAreas())
        if (area != &last)
            store.SetInt("STASH_AREA_" + std::to_string(area->ID()) + "_UNLOCKED_KEY", 1);
    for (const char* key :
         {"TUTORIAL_STORY_TELLING_SAVE_KEY", "TUTORIAL_STEP2_COMPLETED", "TUTORIAL_STEP3_COMPLETED",
          "TUTORIAL_STEP4_COMPLETED", "TUTORIAL_STEPOXYGEN_COMPLETED"})
        store.SetInt(key, 1);
    store.Flush();
    Launch();
    PlayerInventory& inventory = *m_Engine->Assets().Find<PlayerInventory>("PlayerInventory");
    inventory.AddResource(ResourceType::IRON, 320);
    inventory.AddResource(ResourceType::NICKEL, 160);
    inventory.AddResource(ResourceType::GOLD, 80);
    const GoalBanner& banner = Get<GoalBanner>("Goals");
    MoveTo(Object("Ship Level 1 Stash Area Engine").Node().Position());
    RunUntil([&] { return banner.RewardText().find("repaired") != std::string::npos; }, 60 * 60);
    EXPECT_NE(banner.RewardText().find("Engine repaired!"), std::string::npos) << banner.RewardText();
    EXPECT_NE(banner.RewardText().find("Ship level 2!"), std::string::npos) << banner.RewardText();
}

TEST(EndingTextTest, GivesTimeOreAndDeaths)
{
    EXPECT_EQ(EndingText({1457.6f, 1204.0f, 2}), "Time played  24 min 17 s\nOre mined  1204\nDeaths  2");
    EXPECT_EQ(EndingText({3725.0f, 0.0f, 0}), "Time played  1 h 2 min\nOre mined  0\nDeaths  0");
}
} // namespace
