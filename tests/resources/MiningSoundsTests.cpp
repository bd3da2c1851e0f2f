// The mining laser's sounds in the shipped level: the hum loops exactly while the laser fires, pitched
// by the mining level, every hit ticks and pops in the frame it lands, and every dropped unit taken back
// plays the pickup.

#include "support/ShippedLevel.h"

#include "platform/audio/SoundNames.h"
#include "player/DropableResource.h"
#include "player/ObjectPositionSaver.h"
#include "player/Player.h"
#include "player/PlayerLife.h"
#include "player/PlayerResourceDroper.h"
#include "resources/MiningSounds.h"
#include "resources/PlayerInventory.h"
#include "resources/PlayerResourceCollector.h"
#include "resources/UpgradeData.h"

#include <vector>

namespace
{
// Runs on the shipped level and compares the audio calls with gameplay events by frame number, so
// a sound that comes one frame late fails.
class MiningSoundsTest : public ShippedLevelFixture
{
  protected:
    PlayerResourceCollector& Collector() { return Get<PlayerResourceCollector>("Mining Range"); }
    // Null while no hum is sounding, so the tests check the pointer before they read its bus or
    // pitch.
    const AudioCall* Hum() { return Audio().SoundingLoop(Sounds::LASER_HUM); }
    // Stands 1.5 units to the side of the node, near enough for the collector to pick it as its
    // target.
    void StandAtIronNode() { MoveTo(Object("Iron Node 1").Node().Position() + glm::vec3(1.5f, 0.0f, 0.0f)); }
};
} // namespace

TEST_F(MiningSoundsTest, TheHumLoopsWhileTheLaserFiresAndEachHitTicksAndPops)
{
    Launch();
    std::vector<uint64_t> hitFrames;
    Collector().OnCollect.Subscribe([&] { hitFrames.push_back(Frame()); });
    EXPECT_EQ(Hum(), nullptr);
    StandAtIronNode();
    RunUntil([&] { return Collector().CurrentResourceCollecting() != nullptr; }, 10);
    // Having a target is not enough yet; the laser and its hum get one more frame to start.
    RunFrames(*m_Engine, 1);
    ASSERT_NE(Hum(), nullptr) << "the laser fires, the hum should sound";
    EXPECT_EQ(Hum()->Bus, AudioBus::Effects);
    EXPECT_FLOAT_EQ(Hum()->Pitch, 1.0f);

    RunUntil([&] { return hitFrames.size() >= 3; });
    // The wait ends on the frame of the third hit. The exact counts here and below also guard the
    // indexing in the loop.
    ASSERT_EQ(hitFrames.size(), 3u);
    const std::vector<AudioCall> ticks = Audio().OneShots(Sounds::HIT_TICK);
    const std::vector<AudioCall> pops = Audio().OneShots(Sounds::PLUS_POP);
    ASSERT_EQ(ticks.size(), 3u);
    ASSERT_EQ(pops.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(ticks[i].Frame, hitFrames[i]) << "hit " << i;
        EXPECT_EQ(pops[i].Frame, hitFrames[i]) << "hit " << i;
    }

    MoveAway();
    RunFrames(*m_Engine, 2);
    EXPECT_EQ(Hum(), nullptr) << "out of range, the laser and its hum stop";
}

TEST_F(MiningSoundsTest, TheHumFollowsCollectionBeingSwitchedAndRisesWithTheMiningLevel)
{
    Launch();
    StandAtIronNode();
    RunFrames(*m_Engine, 3);
    ASSERT_NE(Hum(), nullptr);

    // Death switches collection off with the node still in range.
    Collector().SwitchCanCollectTo(false);
    RunFrames(*m_Engine, 1);
    EXPECT_EQ(Hum(), nullptr);
    // The astronaut has not moved, so mining must resume on the node still in range without a new
    // entry.
    Collector().SwitchCanCollectTo(true);
    RunFrames(*m_Engine, 1);
    ASSERT_NE(Hum(), nullptr);

    // No frame runs between the upgrade and the pitch check, so the retuning has to happen inside
    // the Upgrade call. Levels count from 1 here, and one upgrade gives level 2.
    m_Engine->Assets().Find<UpgradeData>("MiningUpgrade")->Upgrade();
    ASSERT_NE(Hum(), nullptr);
    EXPECT_FLOAT_EQ(Hum()->Pitch, MiningSounds::HumPitch(2))
        << "the hum of a sounding laser is retuned at once";
    EXPECT_GT(MiningSounds::HumPitch(2), MiningSounds::HumPitch(1));

    // A later dig starts at the level's pitch.
    MoveAway();
    // Walking away ends the first loop, so the pitch checked below belongs to a newly started hum
    // and not to one that was retuned.
    RunFrames(*m_Engine, 2);
    StandAtIronNode();
    RunFrames(*m_Engine, 3);
    ASSERT_NE(Hum(), nullptr);
    EXPECT_FLOAT_EQ(Hum()->Pitch, MiningSounds::HumPitch(2));
}

TEST_F(MiningSoundsTest, EachDroppedUnitTakenBackPlaysThePickupInItsFrame)
{
    Launch();
    // Gives the astronaut something to lose; with an empty inventory there might be no drops to
    // walk to.
    Get<Player>("Astronaut").Inventory()->AddResource(ResourceType::IRON, 20.0f);
    std::vector<uint64_t> pickupFrames;
    Collector().OnPickUp.Subscribe([&] { pickupFrames.push_back(Frame()); });
    Get<PlayerResourceDroper>("Astronaut").RandomizeDrop(&Get<PlayerLife>("Astronaut"));
    const std::vector<DropableResource*> drops = Get<ObjectPositionSaver>("Pickups").DropableResources();
    ASSERT_FALSE(drops.empty());
    // Positions are copied before the walk, so the loop does not read drops that have already been
    // taken back.
    std::vector<glm::vec3> where;
    for (DropableResource* drop : drops)
        where.push_back(drop->Node().Position());
    for (const glm::vec3& at : where)
    {
        MoveTo(at);
        RunFrames(*m_Engine, 3);
    }
    // One pickup per dropped position: none is missed and none is counted twice. The order of the
    // sounds must match as well, since they are compared index by index.
    ASSERT_EQ(pickupFrames.size(), where.size());
    const std::vector<AudioCall> sounds = Audio().OneShots(Sounds::PICKUP);
    ASSERT_EQ(sounds.size(), pickupFrames.size());
    for (size_t i = 0; i < sounds.size(); ++i)
        EXPECT_EQ(sounds[i].Frame, pickupFrames[i]) << "pickup " << i;
}
