// The oxygen tank: drain and refill per frame, the low-oxygen and depleted events, the bar's fills and
// pulse, overlapping breathable areas and their exits, the shuttle's freeze and the upgrade refill.

#include "SurvivalScene.h"

#include "control/CharacterIOMovement.h"
#include "platform/animation/Animator.h"
#include "player/BreathingSystem.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <vector>

using ::testing::ElementsAre;

namespace
{
// Adds event counters and a few shorthands to the survival scene, in which a test enters and
// leaves areas by name and steps the time by hand.
class OxygenTest : public SurvivalTest
{
  protected:
    // Counts OnOxygenLow and OnDepleted per frame.
    struct Counts
    {
        int Low = 0;
        int Depleted = 0;
    };
    // Subscribes to the tank of the scene loaded at this moment, so it has to follow Load. A
    // second call would count each event twice.
    void Listen()
    {
        Oxygen().OnOxygenLow.Subscribe([this] { ++m_Counts.Low; });
        Oxygen().OnDepleted.Subscribe([this](PlayerOxygen*) { ++m_Counts.Depleted; });
    }
    Counts FrameCounts(float dt)
    {
        // Cleared before the frame, so the result holds the events of this frame alone. Anything
        // raised between two calls, such as by a direct SetCurrentOxygen, is dropped.
        m_Counts = {};
        Frame(dt);
        return m_Counts;
    }
    std::vector<std::string> Journal(PlayerOxygen& oxygen)
    {
        std::vector<std::string> journal;
        oxygen.OnBreathableAreaEnter.Subscribe([&journal] { journal.push_back("breathable enter"); });
        oxygen.OnWalkableAreaEnter.Subscribe([&journal](PlayerOxygen*)
                                             { journal.push_back("walkable enter"); });
        oxygen.OnWalkableAreaExit.Subscribe([&journal](PlayerOxygen*)
                                            { journal.push_back("walkable exit"); });
        return journal;
    }
    bool Shown(const std::string& name) { return Object(name).ActiveSelf(); }

    Counts m_Counts;
};

TEST_F(OxygenTest, StartsFullThenDrainsOutsideAndRefillsInsideUpToTheMaximum)
{
    Load(); // tank 20, one unit drained or two refilled per frame of 0.1 s
    // The first frame already drains, so the tank goes from 20 to 19 while the full effect stays
    // on from the start.
    Frame(0.1f);
    EXPECT_TRUE(Shown("Full Effect")) << "a full tank at start switches the full effect on";
    EXPECT_FLOAT_EQ(Oxygen().CurrentOxygen(), 19.0f);
    EXPECT_FLOAT_EQ(Get<Image>("Oxygen Fill").fillAmount, 19.0f / 20.0f);
    EXPECT_FLOAT_EQ(Get<Image>("Upgraded Fill").fillAmount, 0.0f);
    Frames(4, 0.1f);
    EXPECT_FLOAT_EQ(Oxygen().CurrentOxygen(), 15.0f);

    Enter("Ship");
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Oxygen().CurrentOxygen(), 17.0f);
    // Three frames at 2 units would give 23, so the refill has to be cut off at 20.
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(Oxygen().CurrentOxygen(), 20.0f) << "never above the maximum";
}

TEST_F(OxygenTest, LowOxygenIsRaisedOnEveryWriteAtOrBelowTheThresholdButNotWhileEmptyAndDraining)
{
    Load(); // threshold 25 % of 20 = 5
    Listen();
    Frame(0.1f);
    // One unit above the threshold, so the first drained frame lands exactly on 5 and shows that
    // the threshold itself counts as low.
    Oxygen().SetCurrentOxygen(6.0f);
    // The tank after the frame, then the number of low and depleted events in it. The frame that
    // reaches 0 raises both; the frames after it, with nothing left to drain, raise neither.
    const struct
    {
        float After;
        int Low;
        int Depleted;
    } draining[] = {{5, 1, 0}, {4, 1, 0}, {3, 1, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 1}, {0, 0, 0}, {0, 0, 0}};
    for (const auto& step : draining)
    {
        const Counts got = FrameCounts(0.1f);
        SCOPED_TRACE(step.After);
        EXPECT_FLOAT_EQ(Oxygen().CurrentOxygen(), step.After);
        EXPECT_EQ(got.Low, step.Low);
        EXPECT_EQ(got.Depleted, step.Depleted);
    }

    // Refilling by 2 a frame: low at 2 and 4, no longer at 6.
    Enter("Air Station");
    EXPECT_EQ(FrameCounts(0.1f).Low, 1);
    EXPECT_EQ(FrameCounts(0.1f).Low, 1);
    EXPECT_EQ(FrameCounts(0.1f).Low, 0);
    EXPECT_FLOAT_EQ(Oxygen().CurrentOxygen(), 6.0f);
}

TEST_F(OxygenTest, DepletedIsRaisedOncePerEmptyingAndAgainAfterAnyRefill)
{
    Load();
    Listen();
    Frame(0.1f);
    // The tank goes 1.5, 0.5, 0 and then stays empty for four more frames, which must not raise
    // the event again.
    Oxygen().SetCurrentOxygen(1.5f);
    Frames(6, 0.1f);
    EXPECT_EQ(m_Counts.Depleted, 1);
    Enter("Ship");
    // Even this small refill makes the tank ready to report again. Outside, the 0.2 units are gone
    // in the first frame, and the two after it add nothing.
    Frame(0.01f); // 0.2 units of air
    Leave("Ship");
    m_Counts = {};
    Frames(3, 0.1f);
    EXPECT_EQ(m_Counts.Depleted, 1);
}

TEST_F(OxygenTest, ThePulseRunsFromOnePerSecondAtTheThresholdToFiveWhenEmpty)
{
    // The speed is 1 + 4 * (1 - tank / threshold). With 40 % of 20 the threshold is 8, so 4 units
    // give 1 + 4 * 0.5 = 3 pulses and 2 units give 4. The last row has a threshold of 0, where
    // that division has no value and the result must still be 5.
    const struct
    {
        int Percentage;
        int UpgradeLevel; // the tank's maximum: 20, 25 (level 2) or 40 (level 3)
        float Tank;
        float PulsesPerSecond; // 0: above the threshold, no pulse
    } cases[] = {{40, 1, 8.0f, 1.0f}, {40, 1, 4.0f, 3.0f}, {40, 1, 2.0f, 4.0f},
                 {40, 1, 0.0f, 5.0f}, {40, 1, 8.5f, 0.0f}, {20, 2, 5.0f, 1.0f},
                 {20, 2, 2.5f, 3.0f}, {10, 3, 1.0f, 4.0f}, {0, 1, 0.0f, 5.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.Percentage << "% of level " << c.UpgradeLevel << " at " << c.Tank);
        // A fresh engine for each case, so that upgrades and the pulse counter of the one before
        // do not carry over.
        m_Engine = MakeEngine();
        SurvivalSetup setup;
        setup.PercentageToDanger = c.Percentage;
        setup.Consumption = 0.0f; // the tank stays where it is put
        Load(setup);
        Frame(0.1f);
        // Level 1 is the unimproved tank, so it takes no upgrade. The upgrades come before the
        // tank is set because each one fills it.
        for (int level = 1; level < c.UpgradeLevel; ++level)
            m_Engine->Assets().Find<UpgradeData>("OxygenUpgrade")->Upgrade();
        Oxygen().SetCurrentOxygen(c.Tank);
        const float before = Oxygen().DangerAnimationCounter();
        Frame(0.1f);
        // The counter is an angle in radians. At 3 pulses per second a frame of 0.1 s adds 0.1 * 3
        // * 2 * pi, about 1.885. Above the threshold it must be 0 and not merely stand still.
        const float expected = c.PulsesPerSecond == 0.0f
                                   ? 0.0f
                                   : before + 0.1f * c.PulsesPerSecond * 2 * std::numbers::pi_v<float>;
        EXPECT_NEAR(Oxygen().DangerAnimationCounter(), expected, 1e-4f);
    }
}

TEST_F(OxygenTest, ThePulseBlendsTowardsTheDangerColourOnThePositiveHalfOfEachPeriod)
{
    SurvivalSetup setup;
    setup.Consumption = 0.0f;
    Load(setup);
    Frame(0.05f);
    Image& fill = Get<Image>("Oxygen Fill");
    EXPECT_EQ(fill.color, glm::vec4(0, 0, 1, 1)) << "the default colour above the threshold";
    Oxygen().SetCurrentOxygen(5.0f); // at the threshold: one pulse per second
    // 5 * 0.05 s = 0.25 s, where the sine is 1 and the bar has the full danger colour.
    Frames(5, 0.05f);                // a quarter period: the peak
    EXPECT_NEAR(fill.color.x, 1.0f, 1e-5f);
    EXPECT_NEAR(fill.color.z, 0.0f, 1e-5f);
    // Another 0.5 s brings the angle to three quarters of a period, where the sine is -1. It must
    // not push the colour past the default, so exact equality holds.
    Frames(10, 0.05f); // three quarters: the negative half shows the default colour
    EXPECT_EQ(fill.color, glm::vec4(0, 0, 1, 1));

    Oxygen().SetCurrentOxygen(2.5f);
    // 0.125 s at 3 pulses per second moves the pulse on by 0.375 of a period.
    Frames(5, 0.025f); // 3 pulses per second: a little past the peak
    const glm::vec4 pulsing = fill.color;
    EXPECT_GT(pulsing.x, 0.5f);
    // The tank is frozen before it is raised to 10. That level is above the threshold, so a
    // running tank would put the default colour back.
    Oxygen().SwitchCanConsumeTo(false);
    Oxygen().SetCurrentOxygen(10.0f);
    Frames(3, 0.1f);
    EXPECT_EQ(fill.color, pulsing) << "a frozen tank keeps the bar's last colour";
}

TEST_F(OxygenTest, OverlappingAreasReportTheWholeRegionOnceAndSwitchOffTheExitsThatWereSwitchedOn)
{
    // Either order of leaving the two areas must hide the signs the first one showed.
    for (bool leaveFirstEnteredFirst : {true, false})
    {
        SCOPED_TRACE(leaveFirstEnteredFirst ? "left in the order entered" : "left in reverse");
        m_Engine = MakeEngine();
        Load();
        Frame(0.1f);
        std::vector<std::string> journal = Journal(Oxygen());
        // Added after the journal's own listeners, so it writes its entry behind theirs. It shows
        // that the walkable event is raised before the exit signs are switched on.
        Oxygen().OnWalkableAreaEnter.Subscribe(
            [&](PlayerOxygen*) { journal.push_back(Shown("Ship Exit Sign") ? "?" : "signs still off"); });
        Enter("Ship");
        Enter("Bridge");
        EXPECT_THAT(journal, ElementsAre("breathable enter", "walkable enter", "signs still off"));
        EXPECT_TRUE(Shown("Ship Exit Sign"));
        // The second area is entered inside a region that is already open, so its sign stays off.
        EXPECT_FALSE(Shown("Bridge Exit Sign"));
        EXPECT_EQ(Oxygen().SafeAreasInsideCount(), 2);

        Leave(leaveFirstEnteredFirst ? "Ship" : "Bridge");
        EXPECT_EQ(journal.size(), 3u) << "leaving one of two raises nothing";
        EXPECT_TRUE(Oxygen().IsInsideSafeArea());
        Leave(leaveFirstEnteredFirst ? "Bridge" : "Ship");
        EXPECT_EQ(journal.back(), "walkable exit");
        EXPECT_FALSE(Oxygen().IsInsideSafeArea());
        EXPECT_FALSE(Shown("Ship Exit Sign"));
        EXPECT_FALSE(Shown("Bridge Exit Sign"));
        // The second area must forget the player in both orders, also when it is left first and no
        // event is raised.
        EXPECT_FALSE(Get<BreathingSystem>("Bridge").PlayerIsHere());
    }
}

TEST_F(OxygenTest, AnAirStationGivesAirButNoWalkingAndOtherVolumesAreIgnored)
{
    Load();
    Frame(0.1f);
    CharacterIOMovement& mover = Get<CharacterIOMovement>("Astronaut");
    std::vector<std::string> journal = Journal(Oxygen());
    // A volume that gives no air must not change the count, or leaving it would upset the areas
    // that do.
    Enter("Rock");
    Leave("Rock");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Oxygen().SafeAreasInsideCount(), 0);

    Enter("Air Station");
    EXPECT_THAT(journal, ElementsAre("breathable enter"));
    EXPECT_TRUE(Shown("Station Light"));
    // The station leaves the stopping time at its starting value of 0.5; the ship sets 0.2, and
    // closing a region sets 0.8.
    EXPECT_FLOAT_EQ(mover.TimeToStop(), 0.5f) << "no walking stopping time";
    Leave("Air Station");
    // The exit event is raised when the last area is left, even though no walkable enter came
    // before it.
    EXPECT_THAT(journal, ElementsAre("breathable enter", "walkable exit"));
    EXPECT_FALSE(Shown("Station Light"));
    EXPECT_FLOAT_EQ(mover.TimeToStop(), 0.8f);

    Enter("Ship");
    EXPECT_FLOAT_EQ(mover.TimeToStop(), 0.2f);
    Leave("Air Station"); // the count, not the volume, decides: this closes the region
    Leave("Air Station"); // and a leave more than there were enters changes nothing
    // If the surplus leave had taken the count to -1, this enter would bring it to 0 and the
    // player would not count as inside.
    Enter("Ship");
    EXPECT_TRUE(Oxygen().IsInsideSafeArea());
    Leave("Ship");
    EXPECT_EQ(Oxygen().SafeAreasInsideCount(), 0);
}

TEST_F(OxygenTest, TheShuttleSwitchFreezesTheTankAndRaisesTheWalkableExitBothWays)
{
    Load();
    Frame(0.1f);
    std::vector<std::string> journal = Journal(Oxygen());
    // Freezing raises the first walkable exit although the player is in no area. Thawing raises
    // the last one although the player is still in the ship.
    Oxygen().SwitchCanConsumeTo(false);
    EXPECT_FALSE(Oxygen().CanConsume());
    Frames(4, 0.1f);
    Enter("Ship");
    Frames(4, 0.1f);
    EXPECT_FLOAT_EQ(Oxygen().CurrentOxygen(), 19.0f) << "neither drained nor refilled";
    Oxygen().SwitchCanConsumeTo(true);
    EXPECT_THAT(journal, ElementsAre("walkable exit", "breathable enter", "walkable enter", "walkable exit"));
    // Still inside the ship, so the refill starts again at once: 19 + 2 is cut off at 20.
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Oxygen().CurrentOxygen(), 20.0f);
}

TEST_F(OxygenTest, AnUpgradeFillsTheTankToTheNewMaximumAndTheBarShowsTheUpgradeInUse)
{
    Load(); // base 20, upgrade levels 0, 5, 20: the bar's extension covers 20 units
    // Brings the tank down to 17, so that the fill by the upgrade can be seen.
    Frames(3, 0.1f);
    UpgradeData& track = *m_Engine->Assets().Find<UpgradeData>("OxygenUpgrade");
    // The tank and both bars are already up to date when Upgrade returns; no frame is run in
    // between.
    track.Upgrade();
    EXPECT_FLOAT_EQ(Oxygen().CurrentOxygen(), 25.0f);
    EXPECT_FLOAT_EQ(Get<Image>("Oxygen Fill").fillAmount, 1.0f);
    // The extension shows what lies above the base tank: (25 - 20) / 20 = 0.25.
    EXPECT_FLOAT_EQ(Get<Image>("Upgraded Fill").fillAmount, 0.25f);
    // The extension drains first: 24 units leave 4 of its 20.
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Get<Image>("Upgraded Fill").fillAmount, 4.0f / 20.0f);
    track.Upgrade();
    EXPECT_FLOAT_EQ(Oxygen().CurrentOxygen(), 40.0f);
    EXPECT_FLOAT_EQ(Get<Image>("Upgraded Fill").fillAmount, 1.0f);
}

TEST_F(OxygenTest, AnEnterAnimationIsPickedFromAllOfTheAreasAnimations)
{
    Load({},
         [](nlohmann::json& scene)
         {
             // An area animation with three variants and its animator on one object, to which the
             // ship's component is then pointed.
             scene["objects"].push_back({{"name", "Crew"},
                                         {"components",
                                          {{{"type", "Animator"}},
                                           {{"type", "BreathingSystemAnimationBehaviour"},
                                            {"m_EnterAnimations", 3},
                                            {"m_Animator", "Crew"}}}}});
             // The component is found by its place in the ship's list, so a change of that order
             // in the scene setup has to be followed here.
             for (auto& o : scene["objects"])
                 if (o["name"] == "Ship")
                     o["components"][1]["m_Animator"] = "Crew";
         });
    Frame(0.1f);
    Animator& animator = Get<Animator>("Crew");
    // Four entries, so that the numbers 1 to 3 can be used as indices directly; entry 0 stays
    // unused.
    int seen[4] = {};
    // With even picks, the chance that one of three numbers is missing after 60 draws is about 3 *
    // (2/3)^60, well below one in a billion.
    for (int i = 0; i < 60; ++i)
    {
        Enter("Ship");
        Leave("Ship");
        const int n = animator.GetInteger("RNG");
        // ASSERTs, because the number is used as an index right after.
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 3);
        ++seen[n];
    }
    EXPECT_EQ(animator.TriggerCount("EMOTE"), 60) << "once per enter, not per leave";
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
}
} // namespace
