// The astronaut's sounds on the shipped level: the low-oxygen alarm beeps once per pulse of the bar and
// quickens with it, the heartbeat keeps time with the extra time, and death and revival each play once.

#include "../presentation/MenuGame.h"

#include "platform/audio/SoundNames.h"
#include "player/PlayerLife.h"
#include "player/PlayerOxygen.h"
#include "presentation/DeathPopup.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Gives the frame numbers at which a clip was played since the sound log was last cleared, so that
// tests can measure the gaps between sounds.
std::vector<uint64_t> FramesOf(MenuGame& g, const char* clip)
{
    std::vector<uint64_t> frames;
    for (const AudioCall& call : g.Audio().OneShots(clip))
        frames.push_back(call.Frame);
    return frames;
}

// The frames after the move let the game notice the new place before a test sets the tank.
void ToOpenSpace(MenuGame& g)
{
    g.Object("Astronaut").Node().SetPosition({-3, 0, -8});
    g.Frames(3);
}

TEST(PlayerSoundsTest, TheAlarmBeepsOncePerPulseQuickensAsTheTankEmptiesAndStopsInTheAir)
{
    MenuGame game;
    PlayerOxygen& oxygen = game.Get<PlayerOxygen>("Astronaut");
    ToOpenSpace(game);
    // Half a unit above the threshold lasts for the 30 silent frames that follow.
    oxygen.SetCurrentOxygen(oxygen.DangerThreshold() + 0.5f);
    game.Audio().Clear();
    game.Frames(30);
    EXPECT_TRUE(FramesOf(game, Sounds::OXYGEN_ALARM).empty()) << "no alarm above the threshold";

    // Counts on one unit of oxygen per second at 60 frames per second, and stops a second before
    // the tank is empty. A threshold of 10 would give 540 frames.
    const int lowFrames = static_cast<int>(oxygen.DangerThreshold() * 60.0f) - 60;
    game.Frames(lowFrames);
    const std::vector<uint64_t> beeps = FramesOf(game, Sounds::OXYGEN_ALARM);
    ASSERT_GE(beeps.size(), 4u);
    // The counter is an angle, and a pulse is one full turn of 2 pi. The beep comes at the start
    // of a pulse, hence the 1: a counter of 20 is 3.18 turns, so four beeps.
    EXPECT_EQ(beeps.size(), static_cast<size_t>(oxygen.DangerAnimationCounter() / 6.2831855f) + 1)
        << "one beep for every pulse the bar began";
    EXPECT_GT(beeps[1] - beeps[0], 30u) << "not every frame: at the threshold a pulse takes up to a second";
    EXPECT_LE(beeps[1] - beeps[0], 61u);
    EXPECT_LT(beeps.back() - beeps[beeps.size() - 2], beeps[1] - beeps[0]) << "it quickens";

    game.Object("Astronaut").Node().SetPosition({7, 0, -14}); // the air station
    game.Frames(3);
    game.Audio().Clear();
    game.Frames(120); // refilling below the threshold still pulses; above it, silence
    // Filling the tank puts it above the threshold for certain, and the log is cleared again
    // because beeps during the refill are allowed.
    oxygen.SetCurrentOxygen(oxygen.CurrentMaxOxygen());
    game.Frames(2);
    game.Audio().Clear();
    game.Frames(120);
    EXPECT_TRUE(FramesOf(game, Sounds::OXYGEN_ALARM).empty());
}

TEST(PlayerSoundsTest, TheHeartbeatKeepsTimeWithTheExtraTimeThenDeathAndRevivalPlayOnce)
{
    MenuGame game;
    PlayerLife& life = game.Get<PlayerLife>("Astronaut");
    ToOpenSpace(game);
    game.Get<PlayerOxygen>("Astronaut").SetCurrentOxygen(0.05f);
    game.Audio().Clear();
    // One frame at a time, so that the loop stops on the very frame of the death and the clock can
    // be compared with the frame of the death sound.
    for (int i = 0; i < 60 * 5 && life.IsAlive(); ++i)
        game.Frames(1);
    ASSERT_FALSE(life.IsAlive());
    const std::vector<uint64_t> beats = FramesOf(game, Sounds::HEARTBEAT);
    ASSERT_GE(beats.size(), 4u) << "3 s of extra time, a beat every 0.75 s";
    // 0.75 s at 60 frames per second are 45 frames; one frame of rounding is allowed.
    for (size_t i = 1; i < beats.size(); ++i)
        EXPECT_NEAR(double(beats[i] - beats[i - 1]), 45.0, 1.0) << "beat " << i;
    EXPECT_EQ(FramesOf(game, Sounds::DEATH), std::vector<uint64_t>{game.Engine->Clock().FrameCount()});

    // Three seconds outlast the popup's delay of 2.5 s, so the popup can be closed next.
    game.Frames(60 * 3);
    EXPECT_EQ(FramesOf(game, Sounds::HEARTBEAT).size(), beats.size()) << "no heartbeat once dead";
    ASSERT_TRUE(life.IsRevivalPending());
    game.Get<DeathPopup>("Death Popup").Close();
    for (int i = 0; i < 60 * 2 && !life.IsAlive(); ++i)
        game.Frames(1);
    ASSERT_TRUE(life.IsAlive());
    // One more second, in which a repeated revival or death sound would be caught.
    game.Frames(60);
    EXPECT_EQ(FramesOf(game, Sounds::REVIVAL).size(), 1u);
    EXPECT_EQ(FramesOf(game, Sounds::DEATH).size(), 1u);
}

TEST(PlayerSoundsTest, APausedCountdownBeatsNoHeartbeat)
{
    MenuGame game;
    ToOpenSpace(game);
    game.Get<PlayerOxygen>("Astronaut").SetCurrentOxygen(0.05f);
    game.Frames(30);
    ASSERT_TRUE(game.Get<PlayerLife>("Astronaut").IsExtraTimeRunning());
    game.Engine->SetGamePaused(true);
    game.Audio().Clear();
    // Five seconds, longer than the whole extra time, so a countdown running on during the pause
    // would be heard.
    game.Frames(300);
    EXPECT_TRUE(game.Audio().Calls().empty()) << "nothing is asked of the sound while paused";
}
} // namespace
