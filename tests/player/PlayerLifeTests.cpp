// Death and revival: the extra time and its vignette, cancelling by air, pausing aboard the shuttle and
// resuming, the death in its order, the popup's delay, the three revivals, and the shuttle's part.

#include "SurvivalScene.h"

#include "control/CharacterIOMovement.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "player/GodHandAnimationBehaviour.h"
#include "resources/PlayerResourceCollector.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace
{
constexpr float DT = 0.0625f; // exact in binary, so counters add up to the second

class PlayerLifeTest : public SurvivalTest
{
  protected:
    // Runs one frame before it subscribes, so nothing from the start-up is counted. It does not
    // reset the counters; a test that loads several times clears the one it reads.
    void LoadLife(SurvivalSetup setup = {})
    {
        Load(setup);
        Frame(DT);
        Life().OnDeath.Subscribe([this](PlayerLife*) { ++m_Deaths; });
        Life().OnRevive.Subscribe([this] { ++m_Revivals; });
    }
    // The tank empties in this frame; the extra time's first step runs inside it.
    void EmptyTank()
    {
        // Less than one frame drains, so the tank is empty after a single step whatever it held
        // before.
        Oxygen().SetCurrentOxygen(0.1f);
        Frame(DT);
        ASSERT_EQ(Oxygen().CurrentOxygen(), 0.0f);
    }
    // Frames until the astronaut dies (0 if not within `limit`).
    int FramesUntilDeath(int limit = 200)
    {
        for (int frame = 1; frame <= limit; ++frame)
        {
            Frame(DT);
            if (!Life().IsAlive())
                return frame;
        }
        return 0;
    }
    void Die()
    {
        EmptyTank();
        // The default limit of 200 frames is 12.5 s, which has to stay longer than the extra time
        // in use.
        ASSERT_GT(FramesUntilDeath(), 0);
    }
    // Runs the popup's delay and closes it, as the player would.
    void ClosePopupAfterDelay()
    {
        // 40 * 0.0625 s = 2.5 s, the delay before the popup opens. Closing it earlier would not
        // test a pending revival.
        Frames(40, DT);
        ASSERT_TRUE(Life().IsRevivalPending());
        Life().DeathPopupClosed();
    }
    float VignetteAlpha() { return Vignette().color.w; }
    glm::vec3 AstronautAt() { return Object("Astronaut").Node().Position(); }
    size_t ShuttleExitListeners() { return m_Player->OnShuttleExit.SubscriberCount(); }

    int m_Deaths = 0;
    int m_Revivals = 0;
};

TEST_F(PlayerLifeTest, DeathComesOnTheFrameAfterTheCounterPassesTheExtraTime)
{
    // The emptying frame makes the first step, and the counter is checked one frame after it gets
    // there. For 0.5 s the eighth step falls in frame 7 after the emptying, so death comes in
    // frame 8. For 0.3 s five steps are needed (0.3125), the last in frame 4, so death comes in
    // frame 5.
    const struct
    {
        float ExtraTime;
        int FramesAfterEmptying;
    } cases[] = {{0.5f, 8}, {0.3f, 5}, {0.0625f, 1}, {0.0f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ExtraTime);
        m_Engine = MakeEngine();
        m_Deaths = 0;
        SurvivalSetup setup;
        setup.ExtraTime = c.ExtraTime;
        LoadLife(setup);
        EmptyTank();
        if (c.FramesAfterEmptying == 0)
        {
            EXPECT_FALSE(Life().IsAlive()) << "no extra time: death inside the emptying frame";
            continue;
        }
        EXPECT_EQ(FramesUntilDeath(), c.FramesAfterEmptying);
        EXPECT_EQ(m_Deaths, 1);
    }
}

TEST_F(PlayerLifeTest, TheVignetteFollowsTheCurveWithItsColourKept)
{
    SurvivalSetup setup;
    setup.ExtraTime = 0.5f;
    LoadLife(setup);
    // Hidden beforehand, so that the countdown itself has to show it.
    Vignette().SetShown(false);
    EmptyTank();
    EXPECT_TRUE(Vignette().IsShown());
    EXPECT_FLOAT_EQ(VignetteAlpha(), 0.125f); // one step of eight along a straight curve
    // Four steps of eight give 0.5. Only alpha follows the curve; the red, green and blue values
    // below are those of the scene.
    Frames(3, DT);
    EXPECT_FLOAT_EQ(VignetteAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(Vignette().color.x, 0.1f);
    EXPECT_FLOAT_EQ(Vignette().color.y, 0.2f);
    EXPECT_FLOAT_EQ(Vignette().color.z, 0.3f);
}

TEST_F(PlayerLifeTest, DeathStopsTheAstronautThenTellsItsListenersThenReports)
{
    LoadLife();
    LogCapture log;
    std::vector<std::string> seen;
    // Records the state at the moment of the event, since afterwards it would look the same in any
    // order. A "?" marks the entry that was not as expected.
    Life().OnDeath.Subscribe(
        [&](PlayerLife* life)
        {
            seen.push_back(life == &Life() && !life->IsAlive() ? "dead" : "?");
            seen.push_back(Get<CharacterIOMovement>("Astronaut").CanMove ? "?" : "locked");
            seen.push_back(Get<PlayerResourceCollector>("Mining Range").CanCollect() ? "?" : "no mining");
            seen.push_back(log.Contains("[Analytics] PlayerDeath") ? "?" : "not yet reported");
        });
    Die();
    EXPECT_THAT(seen, ElementsAre("dead", "locked", "no mining", "not yet reported"));
    EXPECT_TRUE(log.Contains("[Analytics] PlayerDeath"));
}

TEST_F(PlayerLifeTest, ThePopupOpensAfterTwoAndAHalfSecondsAndOnlyItsCloseRevivesOnce)
{
    LoadLife();
    Die();
    // 39 frames are 2.4375 s, just short of the delay; the next frame completes it.
    Frames(39, DT);
    EXPECT_FALSE(Life().IsRevivalPending());
    Frame(DT);
    EXPECT_TRUE(Life().IsRevivalPending());
    Frames(200, DT);
    EXPECT_FALSE(Life().IsAlive()) << "nothing but the popup's close revives";

    Life().DeathPopupClosed();
    EXPECT_TRUE(Life().IsAlive());
    EXPECT_EQ(m_Revivals, 1);
    EXPECT_TRUE(Get<CharacterIOMovement>("Astronaut").CanMove);
    EXPECT_TRUE(Get<PlayerResourceCollector>("Mining Range").CanCollect());
    EXPECT_EQ(VignetteAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Vignette().color.z, 0.3f);
    // The revival is no longer pending, so this close must do nothing.
    Life().DeathPopupClosed(); // a second close of the same popup
    EXPECT_EQ(m_Revivals, 1);
}

TEST_F(PlayerLifeTest, EachRevivalEndsAliveAtTheSpawnPointWithTheTankStillEmpty)
{
    // One row has the fade setting but no overlay: the revival must still finish without it.
    const struct
    {
        const char* Setting;
        bool Fade;
        bool Hand;
    } cases[] = {
        {"Teleport", false, false}, {"Fade", true, false}, {"Fade", false, false}, {"Lerp", true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Setting << (c.Fade ? " with" : " without") << " a fade overlay");
        m_Engine = MakeEngine();
        m_Revivals = 0;
        SurvivalSetup setup;
        setup.RevivalSetting = c.Setting;
        setup.WithFade = c.Fade;
        setup.WithGodHand = c.Hand;
        LoadLife(setup);
        // Far from the spawn point, so the position check below proves that the astronaut was
        // moved.
        Object("Astronaut").Node().SetPosition({-6, 0, 3});
        Die();
        ClosePopupAfterDelay();
        if (c.Hand)
        {
            EXPECT_TRUE(Object("God Hand").ActiveSelf());
            EXPECT_FALSE(Life().IsAlive()) << "carried first";
            GodHandAnimationBehaviour& hand = Get<GodHandAnimationBehaviour>("God Hand");
            // The test makes these calls itself, in the order grab, lift, because the astronaut is
            // not carried until the hand lifts.
            hand.GrabPlayer();
            hand.LiftPlayer();
        }
        // A limit of 100 frames, so a revival that hangs fails below and does not loop forever.
        for (int i = 0; i < 100 && !Life().IsAlive(); ++i)
            Frame(DT);
        EXPECT_TRUE(Life().IsAlive());
        EXPECT_EQ(m_Revivals, 1);
        EXPECT_NEAR(glm::distance(AstronautAt(), glm::vec3(4, 0, 8)), 0.0f, 1e-4f);
        EXPECT_EQ(Oxygen().CurrentOxygen(), 0.0f) << "a revival does not refill the tank";
        if (c.Hand)
        {
            EXPECT_EQ(Get<Animator>("God Hand").TriggerCount(GodHandAnimationBehaviour::RELEASE_TRIGGER), 1);
            // Ends the hand's animation after the revival. It hides the hand and must not revive a
            // second time.
            Get<GodHandAnimationBehaviour>("God Hand").FinishedAnimation();
            EXPECT_FALSE(Object("God Hand").ActiveSelf());
            EXPECT_EQ(m_Revivals, 1);
        }
    }
}

TEST_F(PlayerLifeTest, TheGodHandCarriesTheAstronautOverTheLerpDuration)
{
    SurvivalSetup setup;
    setup.RevivalSetting = "Lerp";
    setup.WithFade = true;
    setup.WithGodHand = true;
    LoadLife(setup); // a carry of 1 s: 16 frames
    Object("Astronaut").Node().SetPosition({-4, 0, 0});
    Die();
    ClosePopupAfterDelay();
    Get<GodHandAnimationBehaviour>("God Hand").LiftPlayer();
    // The path runs from (-4, 0, 0) to the spawn point (4, 0, 8), so eight of sixteen steps end at
    // (0, 0, 4). The lift makes the first step itself.
    Frames(7, DT); // eight steps with the first
    EXPECT_NEAR(glm::distance(AstronautAt(), glm::vec3(0, 0, 4)), 0.0f, 1e-4f) << "half way";
    Frames(8, DT);
    EXPECT_FALSE(Life().IsAlive()) << "arrived; the hand lets go one frame later";
    Frame(DT);
    EXPECT_TRUE(Life().IsAlive());
}

TEST_F(PlayerLifeTest, AfterARevivalTheEmptyTankStartsNoCountdownUntilItHasBeenRefilled)
{
    LoadLife();
    Die();
    ClosePopupAfterDelay();
    // 6.25 s with an empty tank, far more than the extra time of 2 s, so a countdown started by
    // mistake would have killed the astronaut.
    Frames(100, DT);
    EXPECT_TRUE(Life().IsAlive());
    EXPECT_FALSE(Life().IsExtraTimeRunning());
    Enter("Ship");
    // One frame of air is enough to make the next emptying count again.
    Frame(DT);
    Leave("Ship");
    EmptyTank();
    EXPECT_TRUE(Life().IsExtraTimeRunning());
    EXPECT_FLOAT_EQ(Life().ExtraTimeCounter(), DT) << "a new emptying counts from 0";
}

TEST_F(PlayerLifeTest, AirOutsideTheShuttleCancelsTheExtraTimeAndTheVignetteFadesWithinASecond)
{
    LoadLife();
    EmptyTank();
    // One step from the emptying and 15 here are 16 of the 32 steps in 2 s, so alpha stands at
    // 0.5.
    Frames(15, DT); // alpha 16/32
    Enter("Air Station");
    EXPECT_FALSE(Life().IsExtraTimeRunning());
    // The vignette loses 1/32 per step: eight steps take it from 0.5 to 0.25, and the eight after
    // them to 0.
    Frames(7, DT); // the return's first step ran inside the enter
    EXPECT_FLOAT_EQ(VignetteAlpha(), 0.25f);
    Frames(8, DT);
    EXPECT_EQ(VignetteAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Vignette().color.x, 0.1f);
    // Runs well past the original deadline to show that the countdown was dropped and not just
    // hidden.
    Frames(100, DT);
    EXPECT_EQ(m_Deaths, 0);
}

TEST_F(PlayerLifeTest, AboardTheCountdownFreezesAfterOneMoreStepAndResumesFromTheKeptCounter)
{
    SurvivalSetup setup;
    setup.ExtraTime = 1.0f;
    LoadLife(setup);
    EmptyTank();
    Frames(3, DT); // counter 4/16
    Board();
    Frame(DT);
    // 5/16 = 0.3125: the step already under way when boarding is still made, then the counter and
    // the vignette stand still.
    EXPECT_FLOAT_EQ(Life().ExtraTimeCounter(), 0.3125f);
    const float alpha = VignetteAlpha();
    Frames(100, DT);
    EXPECT_TRUE(Life().IsAlive());
    EXPECT_FLOAT_EQ(Life().ExtraTimeCounter(), 0.3125f);
    EXPECT_EQ(VignetteAlpha(), alpha);

    Enter("Air Station"); // air seen from the shuttle does not cancel
    // Not running while aboard, yet the counter keeps its value, as the exit below shows.
    EXPECT_FALSE(Life().IsExtraTimeRunning());
    Leave("Air Station");
    StepOut(); // into space: the first resumed step runs inside the exit
    EXPECT_FLOAT_EQ(Life().ExtraTimeCounter(), 0.375f);
    // Eleven steps are missing from 5/16. The exit made the first, ten frames make the rest, and
    // the eleventh frame finds the time used up.
    EXPECT_EQ(FramesUntilDeath(), 11) << "the 11 steps left of 16, then the check";
}

TEST_F(PlayerLifeTest, LeavingTheShuttleInsideAirCancelsTheExtraTime)
{
    LoadLife();
    EmptyTank();
    Board();
    Frame(DT);
    Enter("Ship");
    // Entering the air while aboard does not cancel; that happens when the astronaut steps out
    // into it.
    EXPECT_GT(VignetteAlpha(), 0.0f);
    StepOut();
    Frames(16, DT);
    EXPECT_EQ(VignetteAlpha(), 0.0f);
    Frames(100, DT);
    EXPECT_EQ(m_Deaths, 0);
}

TEST_F(PlayerLifeTest, SeveralRidesDuringOneExtraTimeLeaveNoShuttleExitListenerBehind)
{
    for (bool cancel : {false, true})
    {
        SCOPED_TRACE(cancel ? "cancelled" : "died");
        m_Engine = MakeEngine();
        SurvivalSetup setup;
        setup.ExtraTime = 1.0f;
        LoadLife(setup);
        // Other parts of the scene may listen to this event too, so the test compares with the
        // count before the countdown.
        const size_t before = ShuttleExitListeners();
        EmptyTank();
        for (int ride = 0; ride < 3; ++ride)
        {
            Board();
            Frame(DT);
            StepOut();
            // One extra listener after each ride, not one per ride. Three rides use 7 of the 16
            // steps, so the astronaut is still alive at the end of the loop.
            EXPECT_EQ(ShuttleExitListeners(), before + 1);
        }
        if (cancel)
            Enter("Ship");
        else
            ASSERT_GT(FramesUntilDeath(), 0);
        EXPECT_EQ(ShuttleExitListeners(), before);
        // A dead astronaut cannot board, so the revival has to come before the last ride.
        if (!cancel)
            ClosePopupAfterDelay();
        Enter("Ship");
        Frames(20, DT);
        Leave("Ship");
        Board();
        StepOut(); // a healthy tank: no countdown
        EXPECT_FALSE(Life().IsExtraTimeRunning());
    }
}

TEST_F(PlayerLifeTest, BoardingJustAfterTheTimeRanOutDefersDeathUntilTheAstronautStepsOut)
{
    SurvivalSetup setup;
    setup.ExtraTime = 0.25f;
    LoadLife(setup);
    EmptyTank();
    // Four steps of 0.0625 s fill the 0.25 s exactly. Boarding now falls between the last step and
    // the check.
    Frames(3, DT); // the counter has reached the extra time; the check comes next frame
    Board();
    Frames(50, DT);
    EXPECT_TRUE(Life().IsAlive()) << "nobody dies aboard";

    bool diedOnFoot = false;
    // Taken inside the event, because the later state would not show whether the astronaut had
    // left the shuttle before dying.
    Life().OnDeath.Subscribe([&](PlayerLife*) { diedOnFoot = !m_Player->IsInsideShuttle(); });
    StepOut();
    EXPECT_FALSE(Life().IsAlive()) << "stepping out into space ends the spent extra time at once";
    EXPECT_TRUE(diedOnFoot);
    ClosePopupAfterDelay();
    EXPECT_FALSE(m_Player->IsInsideShuttle());
    // The revived astronaut must not remain attached to the shuttle, or it would move along with
    // it.
    EXPECT_EQ(Object("Astronaut").Node().Parent(), nullptr);
}

TEST_F(PlayerLifeTest, ADeadAstronautCannotBoardAndARevivalReturnsTheShuttle)
{
    LoadLife();
    Die();
    // The refused boarding must have no side effects: the tank would otherwise stay frozen with
    // nobody aboard.
    Board();
    EXPECT_FALSE(m_Player->IsInsideShuttle());
    EXPECT_TRUE(Oxygen().CanConsume());

    // Moved away first, so its return to (10, 0, 0) can be told from never having left.
    Object("Shuttle").Node().SetPosition({-3, 0, 12});
    ClosePopupAfterDelay();
    EXPECT_NEAR(glm::distance(Object("Shuttle").Node().Position(), glm::vec3(10, 0, 0)), 0.0f, 1e-4f);
    Board();
    EXPECT_TRUE(m_Player->IsInsideShuttle());
    EXPECT_FALSE(Oxygen().CanConsume()) << "boarding freezes the tank";
}
} // namespace
