/*
 * Checks how the astronaut's components work together in a small scene written as JSON: speed and
 * stopping time, spawn placement, effects, the shuttle controls and the backpack. A test calls
 * Load, which adds the assets, loads the scene and runs one frame, and then acts through the
 * Player it found there. The player hands out its mover, effects and controls, and the result is
 * read off those or off the scene objects. Upgrades arrive from outside, through shared asset
 * tracks that the components subscribe to, so a test raises a track and looks at what its
 * listeners changed.
 */
#include "../resources/MiningScene.h"

#include "control/CharacterIOMovement.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneObject.h"
#include "player/Player.h"
#include "player/PlayerBackpack.h"
#include "player/PlayerFXController.h"
#include "player/PlayerUIManager.h"
#include "resources/PlayerResourceCollector.h"

#include <gtest/gtest.h>

namespace
{
// The astronaut without a body, so that tests place it freely: mover, effects, controls, backpack.
nlohmann::json PlayerScene(bool beginAtSpawn = true)
{
    // A reference is the name of an object, so m_CharacterIOMovement, m_PlayerFXController and
    // m_PlayerUIManager all say Astronaut, the object that also holds the Player. The three
    // effects start inactive with playOnAwake off; if they were running already, the effect test
    // could not tell that TriggerFX started them.
    nlohmann::json objects = {
        {{"name", "Game"},
         {"components",
          {{{"type", "EconomyTestInstaller"},
            {"m_Player", "Astronaut"},
            {"m_DeathPopup", "Death Popup"},
            {"m_Pool", "Mining Labels"}}}}},
        {{"name", "Death Popup"}, {"components", {{{"type", "DeathPopup"}}}}},
        {{"name", "Mining Labels"}, {"components", {{{"type", "ResourceMiningUIPool"}}}}},
        {{"name", "Spawn"}, {"position", {4, 0, 8}}},
        {{"name", "Shuttle Button"}, {"active", false}},
        {{"name", "Oxygen Bar"}},
        {{"name", "Astronaut"},
         {"position", {1, 0, 1}},
         {"components",
          {{{"type", "Player"},
            {"m_BeginAtSpawnPoint", beginAtSpawn},
            {"m_PlayerSpawn", "Spawn"},
            {"m_CharacterIOMovement", "Astronaut"},
            {"m_PlayerResourceCollector", "Mining Range"},
            {"m_PlayerFXController", "Astronaut"},
            {"m_PlayerUIManager", "Astronaut"},
            {"m_Inventory", "PlayerInventory"},
            {"m_Config", "PlayerConfig"},
            {"m_SpeedUpgradeData", "SpeedUpgrade"}},
           {{"type", "CharacterIOMovement"}, {"m_TimeToStop", 0.5}},
           {{"type", "PlayerFXController"},
            {"m_LineRenderer", "Beam"},
            {"m_LineWidthPerUpgradeLevel", {0.1, 0.2, 0.3}},
            {"m_ParticleEffects",
             {{{"m_EffectName", "Speed"}, {"m_ParticleSystem", "Sparkles"}},
              {{"m_EffectName", "Mining"}, {"m_ParticleSystem", "Flash"}},
              {{"m_EffectName", "Speed"}, {"m_ParticleSystem", "Trail"}}}}},
           {{"type", "PlayerUIManager"},
            {"m_ShuttleUIButton", "Shuttle Button"},
            {"m_OxygenBar", "Oxygen Bar"}},
           {{"type", "PlayerBackpack"},
            {"m_Backpacks", {"Small Pack", "Big Pack"}},
            {"m_UpgradeData", "OxygenUpgrade"}}}},
         {"children",
          {{{"name", "Mining Range"},
            {"components",
             {{{"type", "PlayerResourceCollector"},
               {"m_Config", "PlayerConfig"},
               {"m_UpgradeData", "MiningUpgrade"},
               {"m_Inventory", "PlayerInventory"},
               {"m_Laser", "Beam"}}}}},
           {{"name", "Beam"}, {"components", {{{"type", "LineRenderer"}}}}},
           {{"name", "Sparkles"},
            {"active", false},
            {"components", {{{"type", "ParticleEffect"}, {"playOnAwake", false}}}}},
           {{"name", "Flash"},
            {"active", false},
            {"components", {{{"type", "ParticleEffect"}, {"playOnAwake", false}}}}},
           {{"name", "Trail"},
            {"active", false},
            {"components", {{{"type", "ParticleEffect"}, {"playOnAwake", false}}}}}}}},
        {{"name", "Small Pack"}, {"position", {50, 0, 0}}},
        {{"name", "Big Pack"}, {"position", {60, 0, 0}}}};
    return {{"objects", objects}};
}

// Googletest builds a new fixture, and with it a new engine, for each test. m_Player is null until
// Load and then points into the scene, so it is valid no longer than the engine that loaded it.
class PlayerTest : public testing::Test
{
  protected:
    void Load(bool beginAtSpawn = true)
    {
        AddMiningAssets(*m_Engine);
        // Three levels against two packs in the scene: the second upgrade reaches a level without
        // a model of its own, which the backpack test needs.
        AddAsset<UpgradeData>(*m_Engine, "OxygenUpgrade",
                              {{"m_name", "Oxygen"},
                               {"m_Levels", {{{"m_Amount", 0}}, {{"m_Amount", 10}}, {{"m_Amount", 20}}}}});
        m_Engine->LoadScene(PlayerScene(beginAtSpawn), "player.json");
        m_Player = FindAny(m_Engine->GetScene(), "Astronaut")->GetComponent<Player>();
        // Work that components leave to their first frame is done before a test looks at them.
        m_Engine->Frame(FRAME);
    }
    // The name must exist in the scene, because the pointer found is dereferenced unchecked.
    SceneObject& Object(const std::string& name) { return *FindAny(m_Engine->GetScene(), name); }
    CharacterIOMovement& Mover() { return *m_Player->GetCharacterIOMovement(); }
    UpgradeData& Track(const std::string& name) { return *m_Engine->Assets().Find<UpgradeData>(name); }

    std::unique_ptr<Engine> m_Engine = MakeEngine();
    Player* m_Player = nullptr;
};

TEST_F(PlayerTest, SpeedIsTheConfiguredSpeedPlusTheCurrentBonus)
{
    Load();
    EXPECT_FLOAT_EQ(Mover().MaxSpeed(), 3.5f); // PlayerConfig 3 + level 1's 0.5
    // No frame runs between the upgrade and the next check, so the mover must have its new speed
    // by the time Upgrade returns.
    Track("SpeedUpgrade").Upgrade();
    EXPECT_FLOAT_EQ(Mover().MaxSpeed(), 4.0f);
}

TEST_F(PlayerTest, ADestroyedAstronautNoLongerListensToTheSharedUpgradeTracks)
{
    Load();
    // The tracks are shared assets that outlive the scene: an upgrade after the astronaut is gone must
    // not reach into it.
    const size_t speedListeners = Track("SpeedUpgrade").OnUpgrade.SubscriberCount();
    const size_t oxygenListeners = Track("OxygenUpgrade").OnUpgrade.SubscriberCount();
    m_Engine->GetScene().Destroy(Object("Astronaut"));
    // The counts are compared after a whole frame, so it does not matter whether the scene
    // destroys at once or at the frame's end.
    m_Engine->Frame(FRAME);
    // Compared with the earlier count rather than with zero, as other listeners may share the
    // track: the astronaut must give up exactly one subscription on each.
    EXPECT_EQ(Track("SpeedUpgrade").OnUpgrade.SubscriberCount(), speedListeners - 1);
    EXPECT_EQ(Track("OxygenUpgrade").OnUpgrade.SubscriberCount(), oxygenListeners - 1);
    Track("SpeedUpgrade").Upgrade();
    Track("OxygenUpgrade").Upgrade();
}

TEST_F(PlayerTest, StartsAtTheSpawnPointOnlyWhenAsked)
{
    Load(true);
    EXPECT_EQ(m_Player->Node().Position(), glm::vec3(4, 0, 8));
    // Resetting first means the two engines never exist side by side; a plain assignment would
    // build the second before destroying the first. m_Player dangles until Load(false) sets it
    // again.
    m_Engine.reset();
    m_Engine = MakeEngine();
    Load(false);
    EXPECT_EQ(m_Player->Node().Position(), glm::vec3(1, 0, 1));
}

TEST_F(PlayerTest, StoppingTimeFollowsTheShipAndOpenSpace)
{
    Load();
    EXPECT_FLOAT_EQ(Mover().TimeToStop(), 0.5f) << "until the first event the mover keeps its own";
    // Both handlers are given null, so the stopping time they choose must not depend on their
    // argument.
    m_Player->WalkTimeToStop(nullptr);
    EXPECT_FLOAT_EQ(Mover().TimeToStop(), 0.2f);
    m_Player->SpaceTimeToStop(nullptr);
    EXPECT_FLOAT_EQ(Mover().TimeToStop(), 0.8f);
}

TEST_F(PlayerTest, LerpToSpawnPointArrivesOnTheLastStepAndFinishesOneFrameLater)
{
    Load(false);
    m_Engine->Frame(0.1f); // the routine's first step uses this frame's time
    int finishedAt = -1;
    int frame = 0;
    // The first step runs inside StartRoutine, at 0.1 of 0.4 s, which puts the astronaut a quarter
    // of the way at (1.75, 0, 2.75). Frames 1 to 3 bring the time to 0.4 s and the astronaut to
    // Spawn, and frame 4 runs the callback. The callback reads frame by reference, so it records
    // the frame it was called in.
    m_Player->StartRoutine(m_Player->LerpToSpawnPoint(0.4f, [&] { finishedAt = frame; }));
    const glm::vec3 quarter = glm::vec3(1, 0, 1) + (glm::vec3(4, 0, 8) - glm::vec3(1, 0, 1)) * 0.25f;
    EXPECT_NEAR(glm::distance(m_Player->Node().Position(), quarter), 0.0f, 1e-4f);
    for (frame = 1; frame <= 4; ++frame)
        m_Engine->Frame(0.1f);
    EXPECT_NEAR(glm::distance(m_Player->Node().Position(), glm::vec3(4, 0, 8)), 0.0f, 1e-4f);
    EXPECT_EQ(finishedAt, 4);
}

TEST_F(PlayerTest, LerpOfNoTimeFinishesAtOnceWithoutMoving)
{
    Load(false);
    bool finished = false;
    // With no time to spend, the callback comes before StartRoutine returns, and the astronaut is
    // not snapped to Spawn but stays where the scene put it.
    m_Player->StartRoutine(m_Player->LerpToSpawnPoint(0.0f, [&] { finished = true; }));
    EXPECT_TRUE(finished);
    EXPECT_EQ(m_Player->Node().Position(), glm::vec3(1, 0, 1));
}

TEST_F(PlayerTest, BoardingHidesTheOxygenBarAndLeavingShowsIt)
{
    Load();
    m_Player->OnShuttleEnter.Raise();
    EXPECT_TRUE(m_Player->IsInsideShuttle());
    EXPECT_FALSE(Object("Oxygen Bar").ActiveSelf());
    m_Player->OnShuttleExit.Raise();
    EXPECT_FALSE(m_Player->IsInsideShuttle());
    EXPECT_TRUE(Object("Oxygen Bar").ActiveSelf());
}

TEST_F(PlayerTest, NamedEffectsPlayEveryMatchAndTheBeamWidthFollowsTheLevel)
{
    Load();
    PlayerFXController& fx = *m_Player->GetPlayerFXController();
    // The two Speed entries have Mining between them, so a search that stopped at the first match
    // would miss Trail.
    fx.TriggerFX("Speed");
    EXPECT_TRUE(Object("Sparkles").ActiveSelf());
    EXPECT_TRUE(Object("Trail").ActiveSelf());
    EXPECT_FALSE(Object("Flash").ActiveSelf());
    EXPECT_TRUE(Object("Trail").GetComponent<ParticleEffect>()->IsPlaying());
    fx.TriggerFX("speed");
    EXPECT_FALSE(Object("Flash").ActiveSelf());

    LineRenderer& beam = *Object("Beam").GetComponent<LineRenderer>();
    // Levels count from 1 and widths from 0, so level 2 takes the second width, 0.2. Level 7 is
    // past the three widths and gets the last, 0.3.
    fx.SetLineWidth(2);
    EXPECT_FLOAT_EQ(beam.StartWidth(), 0.2f);
    LogCapture log;
    fx.SetLineWidth(7); // more levels than widths: the widest, and one warning
    fx.SetLineWidth(7);
    EXPECT_FLOAT_EQ(beam.StartWidth(), 0.3f);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(PlayerTest, TheShuttleButtonRunsTheLatestAction)
{
    Load();
    PlayerUIManager& ui = *m_Player->GetPlayerUIManager();
    std::vector<int> pressed;
    ui.PressShuttleButton(); // nothing set yet
    // A new action replaces the one before instead of queueing behind it. Disabling hides the
    // button but keeps the action, so the press after it runs action 2 again and the list ends as
    // {2, 2}.
    ui.ShuttleUIButtonEnable([&] { pressed.push_back(1); });
    EXPECT_TRUE(Object("Shuttle Button").ActiveSelf());
    ui.ShuttleUIButtonEnable([&] { pressed.push_back(2); });
    ui.PressShuttleButton();
    ui.ShuttleUIButtonDisable();
    EXPECT_FALSE(Object("Shuttle Button").ActiveSelf());
    ui.PressShuttleButton();
    EXPECT_EQ(pressed, (std::vector<int>{2, 2}));
}

TEST_F(PlayerTest, TheBackpackFollowsTheOxygenUpgrade)
{
    Load();
    PlayerBackpack& backpack = *Object("Astronaut").GetComponent<PlayerBackpack>();
    // The pack starts at (50, 0, 0) as a root object, so a local position of zero under the
    // astronaut shows that it was attached and moved, not just parented.
    EXPECT_EQ(backpack.Current(), &Object("Small Pack"));
    EXPECT_EQ(Object("Small Pack").Node().Parent(), &m_Player->Node());
    EXPECT_EQ(Object("Small Pack").Node().LocalPosition(), glm::vec3(0.0f));
    EXPECT_FALSE(Object("Big Pack").ActiveSelf());
    Track("OxygenUpgrade").Upgrade();
    Track("OxygenUpgrade").Upgrade(); // past the models: the last one stays
    EXPECT_EQ(backpack.Current(), &Object("Big Pack"));
    EXPECT_TRUE(Object("Big Pack").ActiveSelf());
    EXPECT_FALSE(Object("Small Pack").ActiveSelf());
}
} // namespace
