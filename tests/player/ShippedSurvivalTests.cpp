// Oxygen, death and revival as the shipped level wires them: the ship's inside (two overlapping
// volumes) and the air station give air, the exit signs follow the astronaut, the oxygen bar hides
// aboard the shuttle, and a death in open space ends back at the spawn point.

#include "../resources/EconomyTestSupport.h"

#include "control/CharacterIOMovement.h"
#include "platform/ui/Image.h"
#include "player/PlayerLife.h"
#include "player/PlayerOxygen.h"
#include "presentation/DeathPopup.h"
#include "presentation/ShuttlePopup.h"
#include "ship/SpaceShuttle.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Runs the real data folder and level file through the engine, so the numbers expected below
// depend on the shipped assets and change with them. Each test gets its own fixture, and with it a
// new engine and scene, so nothing moved or killed in one test reaches the next. A test teleports
// the astronaut, lets frames run so that physics and oxygen can react, and then reads the
// components' state.
class ShippedSurvivalTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        const std::filesystem::path assets = STARWRECK_ASSET_DIR;
        m_Engine->Assets().LoadDirectory(assets / "data");
        m_Engine->LoadScene(assets / "scenes" / "level.json");
        // The first test reads the starting air and stopping time without moving, so the scene
        // must already have run when SetUp returns.
        RunFrames(*m_Engine, 2);
    }
    // Finds inactive objects too, which the checks on the hidden exit signs need. The result is
    // dereferenced unchecked, so the name must exist in the level.
    SceneObject& Object(const std::string& name) { return *FindAny(m_Engine->GetScene(), name); }
    template <class T> T& Get(const std::string& name) { return *Object(name).GetComponent<T>(); }
    PlayerOxygen& Oxygen() { return Get<PlayerOxygen>("Astronaut"); }
    PlayerLife& Life() { return Get<PlayerLife>("Astronaut"); }
    // Teleports the astronaut; the next physics step reports what it entered and left.
    void MoveTo(const glm::vec3& at)
    {
        Object("Astronaut").Node().SetPosition(at);
        RunFrames(*m_Engine, 3);
    }

    std::unique_ptr<Engine> m_Engine = MakeEngine();
};

TEST_F(ShippedSurvivalTest, TheShipAndTheAirStationGiveAirAndTheExitSignsFollowTheAstronaut)
{
    CharacterIOMovement& mover = Get<CharacterIOMovement>("Astronaut");
    EXPECT_FALSE(Object("Exit Signs").ActiveSelf());
    EXPECT_TRUE(Oxygen().IsInsideSafeArea()) << "the astronaut starts in the landing deck's air";
    EXPECT_FLOAT_EQ(mover.TimeToStop(), 0.18f) << "the deck gives air but is not walked on";
    MoveTo({0, 0, 24});
    EXPECT_TRUE(Object("Exit Signs").ActiveSelf());
    EXPECT_FLOAT_EQ(mover.TimeToStop(), 0.12f);
    MoveTo({0, 0, 35}); // the bridge: inside both of the ship's volumes
    EXPECT_EQ(Oxygen().SafeAreasInsideCount(), 2);
    // Set after the move, so the frames inside MoveTo add nothing to it: 60 frames lift 10 to
    // about 15.
    Oxygen().SetCurrentOxygen(10.0f);
    RunFrames(*m_Engine, 60);
    EXPECT_NEAR(Oxygen().CurrentOxygen(), 15.0f, 0.2f);

    MoveTo({0, 0, -8});
    EXPECT_FALSE(Object("Exit Signs").ActiveSelf());
    EXPECT_FLOAT_EQ(mover.TimeToStop(), 0.18f);
    // Read after MoveTo, whose own frames also pass outside, so the loss of 1 belongs to the next
    // 60 frames alone.
    const float outside = Oxygen().CurrentOxygen();
    RunFrames(*m_Engine, 60);
    EXPECT_NEAR(Oxygen().CurrentOxygen(), outside - 1.0f, 0.05f);

    MoveTo({7, 0, -14});
    EXPECT_TRUE(Oxygen().IsInsideSafeArea());
    EXPECT_FLOAT_EQ(mover.TimeToStop(), 0.18f) << "the air station is not walkable";
}

TEST_F(ShippedSurvivalTest, ADeathInOpenSpaceEndsAliveAtTheSpawnPointWithTheShuttleOnItsPad)
{
    MoveTo({7.2f, 0, 3}); // by the shuttle
    Get<ShuttlePopup>("Shuttle Popup").EnterPressed();
    EXPECT_FALSE(Object("Oxygen Bar").ActiveSelf());
    Get<ShuttlePopup>("Shuttle Popup").ExitPressed();
    EXPECT_TRUE(Object("Oxygen Bar").ActiveSelf());
    // Without this move the position check after the revival could pass on a shuttle that was
    // never put back.
    Object("Shuttle").Node().SetPosition({-8, 0, -8}); // driven off somewhere

    MoveTo({-3, 0, -8});
    // At the loss of about 1 unit per 60 frames checked in the test above, 0.05 lasts about 3
    // frames; the loop's 300 are only an upper bound.
    Oxygen().SetCurrentOxygen(0.05f);
    for (int i = 0; i < 60 * 5 && Life().IsAlive(); ++i)
        m_Engine->Frame(FRAME);
    ASSERT_FALSE(Life().IsAlive());
    EXPECT_GT(Get<Image>("Dark Vignette").color.w, 0.8f);
    RunFrames(*m_Engine, 60 * 3);
    ASSERT_TRUE(Life().IsRevivalPending());
    ASSERT_TRUE(Object("Death Popup").ActiveSelf());
    Get<DeathPopup>("Death Popup").Close();
    EXPECT_FALSE(Life().IsAlive()) << "the level revives behind the fade, once the screen is black";
    // Stops on the frame that brings the astronaut back, because the fade must still be fully
    // opaque for the check below; a fixed run of frames could let it start clearing.
    for (int i = 0; i < 60 * 2 && !Life().IsAlive(); ++i)
        m_Engine->Frame(FRAME);
    ASSERT_TRUE(Life().IsAlive());
    EXPECT_EQ(Get<Image>("Death Fade").color.w, 1.0f);
    EXPECT_EQ(Object("Astronaut").Node().Position(), Object("Player Spawn").Node().Position());
    EXPECT_EQ(Object("Shuttle").Node().Position(), Get<SpaceShuttle>("Shuttle").SpawnPosition());
    EXPECT_EQ(Get<Image>("Dark Vignette").color.w, 0.0f);
    RunFrames(*m_Engine, 60 * 2);
    EXPECT_EQ(Get<Image>("Death Fade").color.w, 0.0f) << "the fade clears again";
}
} // namespace
