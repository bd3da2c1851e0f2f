// The unlock of a stash area in the shipped level, as a player sees it: a burst where the repaired
// thing stands, which grows in from nothing and settles at its own size. A restart shows the repaired
// things as they are, without the show.

#include "support/ShippedLevel.h"

#include "platform/render/ParticleEffect.h"
#include "presentation/ScalePunch.h"
#include "resources/PlayerInventory.h"
#include "ship/StashArea.h"

namespace
{
class UnlockEffectTest : public ShippedLevelFixture
{
  protected:
    void PayInFull(const std::string& name)
    {
        StashArea& area = Get<StashArea>(name);
        PlayerInventory& inventory = *m_Engine->Assets().Find<PlayerInventory>("PlayerInventory");
        for (const ResourceCostType& entry : area.Cost().RealCost())
            inventory.AddResource(entry.Type(), entry.Amount());
        MoveTo(area.Node().Position());
        RunUntil([&] { return area.IsUnlocked(); });
    }
};

TEST_F(UnlockEffectTest, AnUnlockBurstsAndWhatAppearsGrowsInThenRests)
{
    const struct
    {
        const char* Area;
        const char* Burst;
        const char* Appears;
    } cases[] = {
        {"Machine Stash Area", "Machine Unlock Burst", "Machine Repaired"},
        {"Room A Stash Area", "Room A Unlock Burst", "Room A Repaired"},
        {"Room B Stash Area", "Room B Unlock Burst", "Room B Repaired"},
    };
    // The ship's own areas: a burst where the area was (what they repair is the ship's level).
    const struct
    {
        const char* Area;
        const char* Burst;
    } shipAreas[] = {{"Ship Level 1 Stash Area Hull", "Hull Unlock Burst"},
                     {"Ship Level 1 Stash Area Engine", "Engine Unlock Burst"}};
    Launch();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Area);
        ParticleEffect& burst = Get<ParticleEffect>(c.Burst);
        SceneObject& appears = Object(c.Appears);
        const glm::vec3 rest = appears.Node().LocalScale();
        EXPECT_FALSE(burst.IsPlaying());
        PayInFull(c.Area);
        EXPECT_TRUE(burst.IsPlaying());
        ASSERT_TRUE(appears.ActiveInHierarchy());
        EXPECT_TRUE(appears.GetComponent<ScalePunch>()->IsPlaying());
        EXPECT_LT(appears.Node().LocalScale().x, 0.5f * rest.x) << "appeared at full size";
        RunFrames(*m_Engine, 60);
        EXPECT_EQ(appears.Node().LocalScale(), rest);
    }

    for (const auto& c : shipAreas)
    {
        SCOPED_TRACE(c.Area);
        EXPECT_FALSE(Get<ParticleEffect>(c.Burst).IsPlaying());
        PayInFull(c.Area);
        EXPECT_TRUE(Get<ParticleEffect>(c.Burst).IsPlaying());
    }

    Launch(); // the same save: everything is repaired already
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Area);
        EXPECT_FALSE(Get<ParticleEffect>(c.Burst).IsPlaying());
        EXPECT_FALSE(Object(c.Appears).GetComponent<ScalePunch>()->IsPlaying());
        EXPECT_TRUE(Object(c.Appears).ActiveInHierarchy());
    }
}
} // namespace
