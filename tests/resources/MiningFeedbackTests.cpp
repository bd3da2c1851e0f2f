// What a player sees of mining in the shipped level, beside the "+N" label: each hit flashes and
// punches the rock and sends a piece of ore flying to the astronaut, and the counter of the kind
// pulses as its number changes. All of it settles back to rest.

#include "support/ShippedLevel.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "presentation/ScalePunch.h"
#include "resources/CollectableResource.h"
#include "resources/NodeHitFeedback.h"
#include "resources/OreFlight.h"
#include "resources/PlayerInventory.h"

#include <vector>

namespace
{
class MiningFeedbackTest : public ShippedLevelFixture
{
  protected:
    std::vector<OreFlight*> Flights() { return m_Engine->GetScene().FindAll<OreFlight>(); }
};

TEST_F(MiningFeedbackTest, AHitFlashesAndPunchesTheRockAndFliesOreToTheAstronaut)
{
    Launch();
    CollectableResource& node = Get<CollectableResource>("Iron Node 1");
    SceneObject& rock = Object("Iron Node 1 Rock");
    SceneObject& astronaut = Object("Astronaut");
    const glm::vec3 restScale = rock.Node().LocalScale();
    ASSERT_TRUE(Flights().empty());
    MoveTo(node.Node().Position() + glm::vec3(1.5f, 0.0f, 0.0f));
    int hits = 0;
    node.OnHit.Subscribe([&](CollectableResource*, float) { ++hits; });
    RunUntil([&] { return hits > 0; });
    ASSERT_EQ(hits, 1);

    // The hit's own frame: the rock is bright, and one piece of ore leaves from it.
    EXPECT_GT(rock.GetComponent<MeshRenderer>()->SharedMaterial().color.x, 1.5f);
    ASSERT_EQ(Flights().size(), 1u);
    OreFlight& flight = *Flights().front();
    EXPECT_LT(glm::distance(flight.Node().Position(), node.Node().Position()), 1.0f);
    RunFrames(*m_Engine, 5);
    EXPECT_GT(rock.Node().LocalScale().x, restScale.x * 1.05f) << "no punch";

    // The piece arrives at the astronaut, then goes back to the pool; the rock is at rest again.
    float closest = 1e9f;
    for (int i = 0; i < 40 && !Flights().empty(); ++i)
    {
        closest = std::min(closest, glm::distance(flight.Node().Position(),
                                                  astronaut.Node().Position() + glm::vec3(0, 1, 0)));
        m_Engine->Frame(FRAME);
    }
    EXPECT_LT(closest, 0.3f);
    EXPECT_TRUE(Flights().empty()) << "the piece never went back to the pool";
    EXPECT_EQ(rock.Node().LocalScale(), restScale);
    EXPECT_EQ(rock.GetComponent<MeshRenderer>()->SharedMaterial().color, glm::vec4(1.0f));

    // The next hit takes the same piece from the pool again.
    RunUntil([&] { return hits > 1; });
    ASSERT_EQ(Flights().size(), 1u);
    EXPECT_EQ(Flights().front(), &flight);
}

TEST_F(MiningFeedbackTest, TheCounterPulsesWhenItsAmountChangesAndSettlesBack)
{
    Launch();
    SceneObject& counter = Object("Wallet IRON");
    const glm::vec3 rest = counter.Node().LocalScale();
    PlayerInventory& inventory = *m_Engine->Assets().Find<PlayerInventory>("PlayerInventory");
    for (int change : {+3, -1})
    {
        SCOPED_TRACE(change);
        if (change > 0)
            inventory.AddResource(ResourceType::IRON, static_cast<float>(change));
        else
            inventory.RemoveResouce(ResourceType::IRON, static_cast<float>(-change));
        ASSERT_TRUE(counter.ActiveInHierarchy());
        RunFrames(*m_Engine, 6);
        EXPECT_GT(counter.Node().LocalScale().x, rest.x * 1.1f);
        RunFrames(*m_Engine, 20);
        EXPECT_EQ(counter.Node().LocalScale(), rest);
    }
    EXPECT_EQ(Object("Wallet NICKEL").Node().LocalScale(), rest) << "another kind's counter pulsed";
}

// The punch is a component of its own: taken away, the counter stays still instead of playing a freed one.
TEST_F(MiningFeedbackTest, ACounterWhosePunchIsGoneStaysStill)
{
    Launch();
    SceneObject& counter = Object("Wallet IRON");
    const glm::vec3 rest = counter.Node().LocalScale();
    m_Engine->GetScene().Destroy(*counter.GetComponent<ScalePunch>());
    RunFrames(*m_Engine, 1);
    m_Engine->Assets().Find<PlayerInventory>("PlayerInventory")->AddResource(ResourceType::IRON, 3.0f);
    RunFrames(*m_Engine, 6);
    EXPECT_EQ(counter.Node().LocalScale(), rest);
}

TEST(ScalePunchTest, TheSwellReturnsToRestAndTheGrowthFromZeroOvershootsOnce)
{
    EXPECT_FLOAT_EQ(ScalePunch::Factor(0.0f, 0.2f, 0.3f, false), 1.0f);
    EXPECT_FLOAT_EQ(ScalePunch::Factor(0.1f, 0.2f, 0.3f, false), 1.3f);
    EXPECT_FLOAT_EQ(ScalePunch::Factor(0.2f, 0.2f, 0.3f, false), 1.0f);
    EXPECT_FLOAT_EQ(ScalePunch::Factor(0.0f, 0.3f, 0.2f, true), 0.0f);
    EXPECT_NEAR(ScalePunch::Factor(0.2f, 0.3f, 0.2f, true), 1.2f, 1e-5f);
    EXPECT_FLOAT_EQ(ScalePunch::Factor(0.3f, 0.3f, 0.2f, true), 1.0f);
    EXPECT_FLOAT_EQ(ScalePunch::Factor(0.1f, 0.0f, 0.2f, true), 1.0f) << "a punch of no length is at rest";
    float previous = 0.0f;
    for (float t = 0.0f; t < 0.2f; t += 0.01f)
    {
        const float f = ScalePunch::Factor(t, 0.3f, 0.2f, true);
        EXPECT_GE(f, previous) << "the growth is not monotonic at " << t;
        previous = f;
    }
}
} // namespace
