// The shipped data assets and level: they load, the astronaut can mine a node of the level empty, every
// kind the upgrades ask for can be mined somewhere, and the ship's walls hold while its doorway lets through.

#include "EconomyTestSupport.h"

#include "foundation/PlayerConfig.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "resources/CollectableResource.h"
#include "resources/PlayerInventory.h"
#include "resources/PlayerResourceCollector.h"
#include "resources/UpgradeData.h"
#include "tutorial/TutorialStoryTelling.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
const std::string ASSETS = STARWRECK_ASSET_DIR;

class ShippedLevelTest : public testing::Test
{
  protected:
    void SetUp() override { m_Engine->Assets().LoadDirectory(ASSETS + "/data"); }
    template <class T> T& Asset(const std::string& name)
    {
        T* asset = m_Engine->Assets().Find<T>(name);
        EXPECT_NE(asset, nullptr) << name;
        return *asset;
    }

    std::unique_ptr<Engine> m_Engine = MakeEngine();
    LogCapture m_Log;
};

TEST_F(ShippedLevelTest, UpgradeTracksRiseAndCostSomethingAtEveryStep)
{
    for (const char* name : {"SpeedUpgrade", "OxygenUpgrade", "MiningUpgrade"})
    {
        const UpgradeData& track = Asset<UpgradeData>(name);
        ASSERT_GE(track.Levels().size(), 2u) << name;
        EXPECT_EQ(track.Levels()[0].Amount(), 0.0f) << name << ": the first level adds nothing";
        for (size_t i = 1; i < track.Levels().size(); ++i)
        {
            EXPECT_GT(track.Levels()[i].Amount(), track.Levels()[i - 1].Amount())
                << name << " level " << i + 1;
            EXPECT_FALSE(track.Levels()[i].ResourceCost().RealCost().empty()) << name << " level " << i + 1;
        }
        EXPECT_FALSE(track.DisplayName().empty());
        EXPECT_FALSE(track.AnalyticsName().empty());
    }
    EXPECT_GT(Asset<PlayerConfig>("PlayerConfig").Speed(), 0.0f);
    EXPECT_FALSE(Asset<StoryData>("OpeningStory").Story().empty());
}

TEST_F(ShippedLevelTest, TheAstronautMinesANodeOfTheLevelEmpty)
{
    m_Engine->LoadScene(ASSETS + "/scenes/level.json");
    RunFrames(*m_Engine, 10);
    EXPECT_TRUE(m_Log.Texts(LogLevel::Error).empty()) << m_Log.Texts(LogLevel::Error).front();
    EXPECT_FALSE(FindAny(m_Engine->GetScene(), "Wallet IRON")->ActiveSelf()) << "nothing carried yet";

    SceneObject& astronaut = *FindAny(m_Engine->GetScene(), "Astronaut");
    CollectableResource& node =
        *FindAny(m_Engine->GetScene(), "Iron Node 1")->GetComponent<CollectableResource>();
    const float stock = node.Amount();
    ASSERT_GT(stock, 0.0f);
    astronaut.Node().SetPosition(node.Node().Position() + glm::vec3(1.5f, 0.0f, 0.0f));
    int frames = 0;
    while (!node.IsDepleted() && frames < 60 * 120)
    {
        m_Engine->Frame(FRAME);
        ++frames;
    }
    EXPECT_TRUE(node.IsDepleted());
    EXPECT_EQ(m_Engine->Store().GetFloat("Player_IRON_KEY"), stock);
    EXPECT_EQ(m_Engine->Store().GetFloat("RESOURCE_1_KEY", -1.0f), 0.0f);
    // Only an uncapped inventory sets the flag that opens the upgrade panel, so the shipped one has no caps.
    EXPECT_EQ(m_Engine->Store().GetInt("HAS_COLLECTED_FIRST_RESOURCE"), 1);
    EXPECT_TRUE(FindAny(m_Engine->GetScene(), "Wallet IRON")->ActiveSelf());
    EXPECT_TRUE(m_Log.Texts(LogLevel::Error).empty());
}

TEST_F(ShippedLevelTest, EveryKindAnUpgradeAsksForHasARespawningNodeAndNodeIdsAreUnique)
{
    m_Engine->LoadScene(ASSETS + "/scenes/level.json");
    std::map<ResourceType, int> respawning;
    std::set<int> ids;
    for (CollectableResource* node : m_Engine->GetScene().FindAll<CollectableResource>(true))
    {
        EXPECT_TRUE(ids.insert(node->ID()).second) << node->Object().Name() << " reuses id " << node->ID();
        EXPECT_TRUE(node->Object().CompareTag("Resource"))
            << node->Object().Name() << ": the laser looks for the tag";
        if (node->IsRespawnable())
            ++respawning[node->Type()];
    }
    for (const char* name : {"SpeedUpgrade", "OxygenUpgrade", "MiningUpgrade"})
        for (const auto& level : Asset<UpgradeData>(name).Levels())
            for (const ResourceCostType& entry : level.ResourceCost().RealCost())
                EXPECT_GT(respawning[entry.Type()], 0)
                    << name << " asks for " << ToString(entry.Type()) << ", which no respawning node gives";
}

// Walks the astronaut from a point, already facing the way it goes (it walks where it faces, so a turn
// on the spot would curve the path), by dragging the joystick that way for three seconds.
glm::vec3 WalkFrom(Engine& engine, glm::vec3 start, glm::vec3 facing, const char* drag)
{
    SceneObject& astronaut = *FindAny(engine.GetScene(), "Astronaut");
    astronaut.Node().SetPosition(start);
    astronaut.Node().SetForward(facing);
    const double t0 = engine.Clock().Time();
    InputScript script = InputScript::Parse(
        fmt::format("at {:.3f}\npress 270 480\nhold 0.3\nmove {} 0.2\nhold 3\nrelease\n", t0 + 0.2, drag),
        "walk.txt");
    for (int i = 0; i < 60 * 5; ++i)
    {
        script.Feed(engine.Clock().Time() + FRAME, engine.GetInput());
        engine.Frame(FRAME);
    }
    return astronaut.Node().Position();
}

TEST_F(ShippedLevelTest, TheShipsWallsStopTheAstronautAndItsDoorwayLetsThrough)
{
    m_Engine->LoadScene(ASSETS + "/scenes/level.json");
    RunFrames(*m_Engine, 10);
    // Twelve units of walking each, unless something is in the way (the ship's corridor runs along z
    // from its stern door at z = 14 to the bridge, whose front wall stands at z = 38).
    const glm::vec3 corridor(0.0f, 0.0f, 22.0f), LEFT(-1, 0, 0), UP(0, 0, 1), DOWN(0, 0, -1);
    glm::vec3 end = WalkFrom(*m_Engine, corridor, LEFT, "170 480"); // left, into the corridor's west wall
    EXPECT_GT(end.x, -2.6f) << "walked through the corridor wall";
    EXPECT_LT(end.x, -1.0f) << "did not walk left at all";
    end =
        WalkFrom(*m_Engine, glm::vec3(0.0f, 0.0f, 30.0f), UP, "270 580"); // up, onto the bridge and its front
    EXPECT_LT(end.z, 38.0f) << "walked through the bridge's front wall";
    EXPECT_GT(end.z, 33.0f);
    end = WalkFrom(*m_Engine, glm::vec3(-4.5f, 0.0f, 28.0f), LEFT,
                   "170 480"); // left, out of room A's hull side
    EXPECT_GT(end.x, -7.0f) << "walked through the hull";
    end = WalkFrom(*m_Engine, corridor, DOWN, "270 380"); // down, out of the stern doorway onto the gangway
    EXPECT_LT(end.z, 13.0f) << "the doorway is blocked";
    EXPECT_NEAR(end.x, 0.0f, 1.0f);
}
} // namespace

namespace
{
// Walking at a rock of the level: the astronaut stops at it, mining it from where it stands; once the
// rock is mined empty it is gone, and so is what stopped the astronaut.
TEST_F(ShippedLevelTest, ARockStopsTheAstronautWhoMinesItFromThereAndAnEmptyOneLetsItThrough)
{
    m_Engine->LoadScene(ASSETS + "/scenes/level.json");
    RunFrames(*m_Engine, 10);
    SceneObject& nodeObject = *FindAny(m_Engine->GetScene(), "Iron Node 1");
    CollectableResource& node = *nodeObject.GetComponent<CollectableResource>();
    PlayerResourceCollector& collector =
        *FindAny(m_Engine->GetScene(), "Mining Range")->GetComponent<PlayerResourceCollector>();
    const glm::vec3 rock = node.Node().Position(), LEFT(-1, 0, 0);
    const glm::vec3 start = rock + glm::vec3(4.0f, 0.0f, 0.0f);

    glm::vec3 end = WalkFrom(*m_Engine, start, LEFT, "170 480");
    EXPECT_GT(end.x, rock.x + 0.9f) << "walked into the rock";
    EXPECT_LT(end.x, rock.x + 1.5f) << "stopped short of the rock";
    EXPECT_EQ(collector.CurrentResourceCollecting(), &node) << "the rock is out of mining range";

    SceneObject& astronaut = *FindAny(m_Engine->GetScene(), "Astronaut");
    for (int i = 0; i < 60 * 120 && !node.IsDepleted(); ++i)
        m_Engine->Frame(FRAME);
    ASSERT_TRUE(node.IsDepleted());
    end = WalkFrom(*m_Engine, start, LEFT, "170 480");
    EXPECT_LT(end.x, rock.x - 2.0f) << "an empty node still blocks";
    EXPECT_NEAR(astronaut.Node().Position().z, rock.z, 0.3f);
}

// A node saved empty has no rock to bump into; when it comes back, its rock blocks again.
TEST_F(ShippedLevelTest, ARespawningNodeIsSolidExactlyWhileItsRockShows)
{
    m_Engine->Store().SetFloat("RESOURCE_2_KEY", 0.0f);
    m_Engine->Store().SetFloat("RESOURCE_2_KEY_RESPAWN", 0.5f);
    m_Engine->LoadScene(ASSETS + "/scenes/level.json");
    RunFrames(*m_Engine, 2);
    CollectableResource& node =
        *FindAny(m_Engine->GetScene(), "Iron Node 2")->GetComponent<CollectableResource>();
    ASSERT_TRUE(node.IsRespawnable());
    Collider& solid = *FindAny(m_Engine->GetScene(), "Iron Node 2 Solid")->GetComponent<Collider>();
    EXPECT_TRUE(node.IsDepleted());
    EXPECT_FALSE(solid.IsAttached());
    EXPECT_FALSE(FindAny(m_Engine->GetScene(), "Iron Node 2 Rock")->ActiveInHierarchy());
    RunFrames(*m_Engine, 40);
    EXPECT_FALSE(node.IsDepleted());
    EXPECT_TRUE(FindAny(m_Engine->GetScene(), "Iron Node 2 Rock")->ActiveInHierarchy());
    EXPECT_TRUE(solid.IsAttached());
    EXPECT_FALSE(solid.IsTrigger());
}

// Out past the last rock the field ends: walking on towards the void slows the astronaut to a halt
// at the edge instead of letting it float away.
TEST_F(ShippedLevelTest, TheFieldsEdgeHoldsTheAstronautBack)
{
    m_Engine->LoadScene(ASSETS + "/scenes/level.json");
    RunFrames(*m_Engine, 10);
    const glm::vec3 LEFT(-1, 0, 0), DOWN(0, 0, -1);
    glm::vec3 end = WalkFrom(*m_Engine, glm::vec3(-12.0f, 0.0f, 0.0f), LEFT, "170 480");
    EXPECT_LT(end.x, -13.5f) << "did not walk";
    EXPECT_GT(end.x, -17.0f) << "walked off the field";
    end = WalkFrom(*m_Engine, glm::vec3(0.0f, 0.0f, -20.0f), DOWN, "270 380");
    EXPECT_LT(end.z, -21.0f) << "did not walk";
    EXPECT_GT(end.z, -25.0f) << "walked off the field";
}
} // namespace
