// The ship's and base's sounds in the shipped level: the drip of every paid unit climbing with the
// drip's ramp, one fanfare per unlock and the bigger one when the ship rises (instead of the area's),
// nothing replayed at a restart, the doors, and the shuttle's thruster.

#include "support/ShippedLevel.h"

#include "control/CharacterIOMovement.h"
#include "platform/audio/SoundNames.h"
#include "resources/PlayerInventory.h"
#include "ship/ShipSounds.h"
#include "ship/Spaceship.h"
#include "ship/SpaceshipDoor.h"
#include "ship/StashArea.h"

#include <vector>

namespace
{
// Plays the shipped level and compares the recorded one-shots and loops with what the player did.
// Pay hands over an area's price, stands the player on it and waits for the unlock; the tests then
// match counts, pitches and frames against events such as OnSpendResource and OnLevelUp. Handlers
// are subscribed after Launch and before the payment, because they hang on objects of the running
// level. The doors are worked by moving the player and the shuttle through its mover.
class ShipSoundsTest : public ShippedLevelFixture
{
  protected:
    PlayerInventory& Inventory() { return *m_Engine->Assets().Find<PlayerInventory>("PlayerInventory"); }

    // Hands over the area's whole price and stands in the middle of it until it has unlocked.
    void Pay(StashArea& area)
    {
        for (const ResourceCostType& entry : area.Cost().RealCost())
            Inventory().AddResource(entry.Type(), entry.Amount());
        MoveTo(area.Node().Position());
        RunUntil([&] { return area.IsUnlocked(); });
        RunFrames(*m_Engine, 60);
    }
    void Pay(const std::string& area) { Pay(Get<StashArea>(area)); }
};
} // namespace

TEST_F(ShipSoundsTest, EveryPaidUnitDripsHigherAsTheDripSpeedsUp)
{
    Launch();
    int units = 0;
    Get<StashArea>("Machine Stash Area").OnSpendResource.Subscribe([&] { ++units; });
    Pay("Machine Stash Area");
    const std::vector<AudioCall> drips = Audio().OneShots(Sounds::STASH_DRIP);
    ASSERT_GT(units, 3);
    ASSERT_EQ(drips.size(), size_t(units));
    EXPECT_FLOAT_EQ(drips.front().Pitch, 1.0f) << "the first unit leaves at the start of the ramp";
    for (size_t i = 1; i < drips.size(); ++i)
        EXPECT_GE(drips[i].Pitch, drips[i - 1].Pitch) << "unit " << i;
    // Neighbouring drips may share a pitch, so the loop above allows equality; this strict
    // comparison proves that the pitch really climbs.
    EXPECT_GT(drips.back().Pitch, drips[1].Pitch);

    // With a ramp length of 2, an elapsed time of 1 is halfway and gives the mean of 1 and
    // DRIP_PITCH_RISE, while 9 lies past the end and must stay at DRIP_PITCH_RISE.
    const struct
    {
        double Elapsed;
        float Pitch;
    } ramp[] = {{0.0, 1.0f},
                {1.0, 0.5f * (1.0f + ShipSounds::DRIP_PITCH_RISE)},
                {2.0, ShipSounds::DRIP_PITCH_RISE},
                {9.0, ShipSounds::DRIP_PITCH_RISE}};
    for (const auto& r : ramp)
        EXPECT_FLOAT_EQ(ShipSounds::DripPitch(r.Elapsed, 2.0f), r.Pitch) << r.Elapsed;
}

TEST_F(ShipSoundsTest, EachUnlockHasItsFanfareTheShipsRiseOnlyTheBiggerOneAndARestartNeither)
{
    Launch();
    Pay("Machine Stash Area");
    EXPECT_EQ(Played(Sounds::UNLOCK_FANFARE), 1u);
    EXPECT_EQ(Played(Sounds::LEVEL_UP_FANFARE), 0u);

    Spaceship& ship = Get<Spaceship>("Spaceship");
    uint64_t levelUpFrame = 0;
    ship.OnLevelUp.Subscribe([&] { levelUpFrame = Frame(); });
    // The list is taken before any of its areas is paid, so the loop keeps to the first level even
    // when the last payment raises the ship.
    const std::vector<StashArea*> levelOne = ship.CurrentLevelStashAreas();
    ASSERT_GE(levelOne.size(), 2u);
    for (StashArea* area : levelOne)
        Pay(*area);
    ASSERT_EQ(ship.CurrentLevel(), 2);
    ASSERT_EQ(Played(Sounds::LEVEL_UP_FANFARE), 1u);
    EXPECT_EQ(Audio().OneShots(Sounds::LEVEL_UP_FANFARE).front().Frame, levelUpFrame);
    // The machine gives one fanfare and every level-one area but the last gives one: with ten
    // areas that is 1 + 9 = 10, the size of the list.
    EXPECT_EQ(Played(Sounds::UNLOCK_FANFARE), levelOne.size())
        << "the last area's own fanfare gives way to the ship's";

    Launch();
    RunFrames(*m_Engine, 30);
    EXPECT_EQ(Played(Sounds::UNLOCK_FANFARE), 0u) << "the repaired world is rebuilt in silence";
    EXPECT_EQ(Played(Sounds::LEVEL_UP_FANFARE), 0u);
}

TEST_F(ShipSoundsTest, DoorsSoundAsTheyOpenAndCloseAndALockedDoorStaysQuiet)
{
    Launch();
    MoveTo(Object("Door Main").Node().Position());
    RunFrames(*m_Engine, 3);
    EXPECT_EQ(Played(Sounds::DOOR_OPEN), 1u);
    MoveAway();
    RunFrames(*m_Engine, 3);
    EXPECT_EQ(Played(Sounds::DOOR_CLOSE), 1u);

    Get<SpaceshipDoor>("Door Main").Lock();
    MoveTo(Object("Door Main").Node().Position());
    RunFrames(*m_Engine, 3);
    // Still the one opening from before the lock; a second would make it 2.
    EXPECT_EQ(Played(Sounds::DOOR_OPEN), 1u);
}

TEST_F(ShipSoundsTest, TheThrusterLoopsExactlyWhileTheShuttleMoves)
{
    Launch();
    CharacterIOMovement& shuttle = Get<CharacterIOMovement>("Shuttle");
    EXPECT_EQ(Audio().SoundingLoop(Sounds::SHUTTLE_THRUSTER), nullptr);
    for (int i = 0; i < 10; ++i)
    {
        shuttle.RunTowards({1.0f, 0.0f, 0.0f});
        RunFrames(*m_Engine, 1);
    }
    ASSERT_TRUE(shuttle.IsMoving());
    EXPECT_NE(Audio().SoundingLoop(Sounds::SHUTTLE_THRUSTER), nullptr);
    shuttle.ForceStop();
    RunUntil([&] { return !shuttle.IsMoving(); }, 120);
    // One more frame after the mover reports its stop gives the loop time to end.
    RunFrames(*m_Engine, 1);
    EXPECT_EQ(Audio().SoundingLoop(Sounds::SHUTTLE_THRUSTER), nullptr);
}
