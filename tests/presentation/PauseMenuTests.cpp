// The player's pause: the game clock, the oxygen and the extra time stand still while the menu's buttons
// still answer the pointer, the sound is held, and resuming goes on exactly where the game stopped — the
// same frames after it as a game that never paused.

#include "MenuGame.h"

#include "platform/render/TextLabel.h"
#include "player/PlayerLife.h"
#include "player/PlayerOxygen.h"
#include "presentation/PauseMenu.h"

#include <gtest/gtest.h>

namespace
{
// Equality is defaulted, so the floats are compared bit for bit, with no tolerance. That works
// because MenuGame gives each engine the same seed and the tests step both games by the same
// frames.
struct Snapshot
{
    double Time;
    uint64_t Frame;
    float Oxygen, ExtraTime;
    bool Alive, ExtraTimeRunning;
    glm::vec3 Position;
    bool operator==(const Snapshot&) const = default;
};

// The values are filled in by position, so their order here must follow the order of Snapshot's
// fields.
Snapshot Take(MenuGame& g)
{
    const PlayerOxygen& oxygen = g.Get<PlayerOxygen>("Astronaut");
    const PlayerLife& life = g.Get<PlayerLife>("Astronaut");
    return {g.Engine->Clock().Time(),
            g.Engine->Clock().FrameCount(),
            oxygen.CurrentOxygen(),
            life.ExtraTimeCounter(),
            life.IsAlive(),
            life.IsExtraTimeRunning(),
            g.Object("Astronaut").Node().Position()};
}

// Out in open space with a nearly empty tank: the extra time starts within the second.
void OutOfAir(MenuGame& g)
{
    g.Object("Astronaut").Node().SetPosition({-3, 0, -8});
    // These frames run before the tank is set, so whatever they do to the oxygen is overwritten
    // and the countdown starts from exactly 0.5.
    g.Frames(3);
    g.Get<PlayerOxygen>("Astronaut").SetCurrentOxygen(0.5f);
}

TEST(PauseMenuTest, APauseMidCountdownFreezesEverythingAndResumesExactlyWhereItStopped)
{
    MenuGame paused, straight;
    for (MenuGame* g : {&paused, &straight})
    {
        OutOfAir(*g);
        g->Frames(60); // 0.5 s of air, then half a second of the extra time
    }
    // Without a running countdown the pause would have nothing to freeze, and the comparisons
    // below would pass without testing it.
    ASSERT_TRUE(paused.Get<PlayerLife>("Astronaut").IsExtraTimeRunning());
    // The two games must agree before the pause, or a later difference could not be put down to
    // it.
    ASSERT_EQ(Take(paused), Take(straight));

    const Snapshot atPause = Take(paused);
    paused.Get<PauseMenu>("Pause Button").Pause();
    // With the two taps at two frames each, 120 + 4 + 120 = 244 frames pass in the paused game
    // while the straight one is not stepped at all.
    paused.Frames(120);
    paused.Tap("Pause Settings Button");
    paused.Tap("Settings Done Button");
    paused.Frames(120);
    EXPECT_EQ(Take(paused), atPause) << "no game time, oxygen, countdown or movement while paused";
    EXPECT_TRUE(paused.Audio().IsPaused());
    // The straight game gets no frames to match this tap, so the loop below also demands that
    // neither the press nor the release frame moves the game clock, even though the game is
    // resumed by the end of them.
    paused.Tap("Pause Resume Button");
    EXPECT_FALSE(paused.Engine->IsGamePaused());
    EXPECT_FALSE(paused.Audio().IsPaused());

    for (int frame = 0; frame < 60 * 4; ++frame)
    {
        paused.Frames(1);
        straight.Frames(1);
        ASSERT_EQ(Take(paused), Take(straight)) << "frame " << frame << " after the resume";
    }
    // Checking one game is enough: Alive is part of the Snapshot, and the loop has just found both
    // equal on its last frame.
    EXPECT_FALSE(straight.Get<PlayerLife>("Astronaut").IsAlive()) << "the countdown ran out in both";
}

TEST(PauseMenuTest, TheMenuAnswersThePointerWhilePausedAndTheGearPausesAndComesBackToTheGame)
{
    MenuGame game;
    game.Tap("Pause Button");
    ASSERT_TRUE(game.Engine->IsGamePaused());
    ASSERT_TRUE(game.Object("Pause Panel").ActiveInHierarchy());

    game.Tap("Pause Settings Button");
    EXPECT_FALSE(game.Object("Pause Panel").ActiveInHierarchy());
    EXPECT_TRUE(game.Object("Settings Panel").ActiveInHierarchy());
    game.Tap("Settings Music");
    EXPECT_EQ(game.Engine->Audio().BusVolume(AudioBus::Music), 0.0f);
    EXPECT_EQ(game.Get<TextLabel>("Settings Music State").Text(), "OFF");
    // Five seconds at 60 frames a second, all of them paused, so the write cannot depend on game
    // time passing.
    game.Frames(300);
    EXPECT_EQ(game.Engine->Store().PendingChanges(), 0u)
        << "a setting is written within seconds, paused or not";
    game.Tap("Settings Done Button");
    EXPECT_TRUE(game.Object("Pause Panel").ActiveInHierarchy()) << "back to the pause panel it came from";
    EXPECT_TRUE(game.Engine->IsGamePaused());
    // Taken just before the resume tap, the one after which the game runs again and a stray press
    // could reach the steering.
    const glm::vec3 before = game.Object("Astronaut").Node().Position();
    game.Tap("Pause Resume Button");
    EXPECT_FALSE(game.Engine->IsGamePaused());
    EXPECT_FALSE(game.Object("Pause Panel").ActiveInHierarchy());
    EXPECT_EQ(before, game.Object("Astronaut").Node().Position())
        << "taps on the menu never walk the astronaut";

    // The same settings panel opened by the other route: here no pause panel was open, so closing
    // it has to resume the game instead of showing that panel.
    game.Tap("Settings Button");
    EXPECT_TRUE(game.Engine->IsGamePaused()) << "the settings stop the game too";
    EXPECT_FALSE(game.Object("Pause Panel").ActiveInHierarchy());
    game.Tap("Settings Done Button");
    EXPECT_FALSE(game.Engine->IsGamePaused()) << "opened from the game, done goes back to it";
    EXPECT_FALSE(game.Object("Settings Panel").ActiveInHierarchy());
}

// The player's pause and the app's pause are separate states, and the sound is held while either
// is set. The two halves overlap them in opposite ways: first the player's pause outlasts the
// app's, then the app's outlasts the player's.
TEST(PauseMenuTest, TheAppGoingAwayAndBackDuringAPauseKeepsTheSoundHeldUntilThePlayerResumes)
{
    MenuGame game;
    Engine& engine = *game.Engine;
    engine.SetGamePaused(true);
    engine.SetPaused(true);
    engine.SetPaused(false);
    EXPECT_TRUE(game.Audio().IsPaused()) << "back from the background, still the player's pause";
    EXPECT_TRUE(engine.IsGamePaused());
    engine.SetGamePaused(false);
    EXPECT_FALSE(game.Audio().IsPaused());

    engine.SetPaused(true);
    engine.SetGamePaused(true);
    engine.SetGamePaused(false);
    EXPECT_TRUE(game.Audio().IsPaused()) << "still in the background";
    engine.SetPaused(false);
    EXPECT_FALSE(game.Audio().IsPaused());
}
} // namespace
