// The wiring of data/ShipWiring.json, as it is meant to go into the level: a stash area paid in part,
// a restart, the rest paid; the area unlocks, the room is repaired and the ship rises to level 2.

#include "ShipScene.h"

#include "platform/data/SceneLoader.h"
#include "platform/render/TextLabel.h"
#include "ship/StashArea.h"

#include <gtest/gtest.h>

namespace
{
const std::filesystem::path WIRING =
    std::filesystem::path(__FILE__).parent_path() / "data" / "ShipWiring.json";

class ShipWiringTest : public ShipSceneTest
{
  protected:
    static void SetUpTestSuite() { RegisterShipTestTypes(); }

    // The mining scene's astronaut and services, with the wiring's objects and templates.
    void Launch()
    {
        const nlohmann::json wiring = ReadJsonFile(WIRING.string());
        nlohmann::json scene = MiningSceneWithShip();
        for (const auto& o : wiring["objects"])
            scene["objects"].push_back(o);
        for (const auto& t : wiring["templates"])
            scene["templates"].push_back(t);
        ShipSceneTest::Launch(scene);
        Frames(1);
    }
    Spaceship& Ship() { return Get<Spaceship>("Spaceship"); }
    const glm::vec3 m_LabStash{3, 0, 24};
};

TEST_F(ShipWiringTest, PayingTheLabAcrossARestartRepairsItAndRaisesTheShip)
{
    Launch();
    EXPECT_TRUE(m_Log.Texts(LogLevel::Error).empty());
    EXPECT_TRUE(m_Log.Texts(LogLevel::Warning).empty());
    Inventory().AddResource(ResourceType::IRON, 12.0f);
    MoveTo(m_LabStash);
    RunUntil([&] { return Held(ResourceType::IRON) == 0.0f; }, 900);
    MoveAway();
    Frames(2);
    EXPECT_EQ(Store().GetFloat("STASH_AREA_2_IRON_SPENT_KEY"), 12.0f);

    Launch(); // a new engine over the same save
    EXPECT_EQ(Get<TextLabel>("Lab Stash IRON").Text(), "8");
    EXPECT_EQ(Get<TextLabel>("Lab Stash NICKEL").Text(), "10");
    Inventory().AddResource(ResourceType::IRON, 8.0f);
    Inventory().AddResource(ResourceType::NICKEL, 10.0f);
    MoveTo(m_LabStash);
    RunUntil([&] { return Get<StashArea>("Lab Stash").IsUnlocked(); }, 900);
    Frames(30);

    EXPECT_EQ(Store().GetInt("STASH_AREA_2_UNLOCKED_KEY"), 1);
    EXPECT_FALSE(Object("Lab Stash").ActiveSelf());
    EXPECT_TRUE(Object("Lab Repaired").ActiveSelf());
    EXPECT_FALSE(Object("Lab Broken").ActiveSelf());
    EXPECT_TRUE(Object("Lab Console Screen").ActiveSelf());
    EXPECT_EQ(Get<TextLabel>("Lab Room Label").Color(), glm::vec4(0.4f, 0.8f, 1.0f, 1.0f)) << "player inside";
    EXPECT_EQ(Ship().CurrentLevel(), 2);
    EXPECT_EQ(Get<TextLabel>("Ship Bar From").Text(), "2");
    EXPECT_EQ(Get<TextLabel>("Ship Bar To").Text(), "MAX");
    EXPECT_EQ(m_Log.Count("[Analytics] RoomFix:Lab:NICKEL"), 1);
    EXPECT_EQ(m_Log.Count("[Analytics] RoomFix:Lab:Fixed"), 1);
    EXPECT_EQ(m_Log.Count("[Analytics] Spaceship:Level02"), 1);
    EXPECT_EQ(m_Log.Count("[Analytics] RoomFix:Lab:IRON"), 1) << "iron was paid up in the second run";
}
} // namespace
