// The shuttle: the board button offered on approach (its own canvas or the popup), boarding and leaving
// in their order, the joystick driving the shuttle, the thruster following its mover, and the way back
// to its start pose.

#include "../resources/MiningScene.h"

#include "control/CameraZoom.h"
#include "control/CharacterIOMovement.h"
#include "control/CharacterInput.h"
#include "control/Joystick.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Camera.h"
#include "player/PlayerUIManager.h"
#include "presentation/ShuttlePopup.h"
#include "resources/PlayerResourceCollector.h"
#include "ship/SpaceShuttle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace
{
// Binds what the shuttle and the camera zoom ask the container for.
class ShuttleTestInstaller : public SceneInstaller
{
  public:
    // Ties the field names used in the scene's JSON to the members. The scene gives each one as an
    // object's name, such as "Astronaut" for m_Player, so a name changed here must be changed in
    // ShuttleScene too.
    static void Describe(Fields<ShuttleTestInstaller>& f)
    {
        f.Field("m_Player", &ShuttleTestInstaller::m_Player)
            .Field("m_DeathPopup", &ShuttleTestInstaller::m_DeathPopup)
            .Field("m_CameraZoom", &ShuttleTestInstaller::m_CameraZoom)
            .Field("m_ShuttlePopup", &ShuttleTestInstaller::m_ShuttlePopup)
            .Field("m_MainCamera", &ShuttleTestInstaller::m_MainCamera);
    }
    // The members must already be filled from the scene when this runs, as their values are what
    // gets bound. The camera is bound under the id "main", so it is found by type and id together.
    void InstallBindings() override
    {
        Player::BindInto(Container(), m_Player);
        Container().BindInstance<DeathPopup>(m_DeathPopup);
        Container().BindInstance<CameraZoom>(m_CameraZoom);
        Container().BindInstance<ShuttlePopup>(m_ShuttlePopup);
        Container().BindInstanceWithId<Camera>("main", m_MainCamera);
    }

  private:
    // Plain pointers to components of the scene; the installer neither creates nor deletes them.
    Player* m_Player = nullptr;
    DeathPopup* m_DeathPopup = nullptr;
    CameraZoom* m_CameraZoom = nullptr;
    ShuttlePopup* m_ShuttlePopup = nullptr;
    Camera* m_MainCamera = nullptr;
};

// The astronaut far from the shuttle, which is parked turned a quarter round, with its exit point
// behind it, its hull, canvas and thruster.
nlohmann::json ShuttleScene(bool showButtonOnShuttle)
{
    // Objects refer to each other by name. The quarter turn about y carries the shuttle's local -z
    // to world -x, so the exit point at local (0, 0, -3) lies at (6 - 3, 0, 2) = (3, 0, 2) in the
    // world. The trigger sphere has radius 3 and the astronaut starts more than 16 units away, so
    // no boarding is offered at load.
    nlohmann::json objects = {
        {{"name", "Game"},
         {"components",
          {{{"type", "ShuttleTestInstaller"},
            {"m_Player", "Astronaut"},
            {"m_DeathPopup", "Death Popup"},
            {"m_CameraZoom", "Rig"},
            {"m_ShuttlePopup", "Shuttle Popup"},
            {"m_MainCamera", "Main Camera"}}}}},
        {{"name", "Death Popup"}, {"components", {{{"type", "DeathPopup"}}}}},
        {{"name", "Joystick"}, {"components", {{{"type", "Joystick"}, {"startActive", true}}}}},
        {{"name", "Rig"},
         {"components", {{{"type", "CameraZoom"}, {"m_ShuttleZoomOutLevel", 7}}}},
         {"children",
          {{{"name", "Main Camera"},
            {"tag", "MainCamera"},
            {"position", {0, 10, -8}},
            {"components", {{{"type", "Camera"}}}}}}}},
        {{"name", "Shuttle Popup"},
         {"components",
          {{{"type", "ShuttlePopup"},
            {"m_EnterButton", "Board Button"},
            {"m_ExitButton", "Leave Popup Button"}}}}},
        {{"name", "Board Button"}, {"active", false}},
        {{"name", "Leave Popup Button"}, {"active", false}},
        {{"name", "Leave Button"}, {"active", false}},
        {{"name", "Oxygen Bar"}},
        {{"name", "Astronaut"},
         {"tag", "Player"},
         {"position", {-10, 0.5, -3}},
         {"components",
          {{{"type", "Player"},
            {"m_BeginAtSpawnPoint", false},
            {"m_CharacterInput", "Astronaut"},
            {"m_CharacterIOMovement", "Astronaut"},
            {"m_PlayerResourceCollector", "Mining Range"},
            {"m_PlayerUIManager", "Astronaut"},
            {"m_Inventory", "PlayerInventory"},
            {"m_Rigidbody", "Astronaut"},
            {"m_Collider", "Astronaut"},
            {"m_PlayerModel", "Astronaut Model"},
            {"m_Config", "PlayerConfig"},
            {"m_SpeedUpgradeData", "SpeedUpgrade"}},
           {{"type", "Rigidbody"}, {"constraints", {"FreezePositionY", "FreezeRotation"}}},
           {{"type", "SphereCollider"}, {"radius", 0.4}},
           {{"type", "CharacterIOMovement"}, {"m_Model", "Astronaut Model"}},
           {{"type", "CharacterInput"}, {"m_Joystick", "Joystick"}},
           {{"type", "PlayerUIManager"},
            {"m_ShuttleUIButton", "Leave Button"},
            {"m_OxygenBar", "Oxygen Bar"}}}},
         {"children",
          {{{"name", "Mining Range"},
            {"components",
             {{{"type", "PlayerResourceCollector"},
               {"m_Config", "PlayerConfig"},
               {"m_UpgradeData", "MiningUpgrade"},
               {"m_Inventory", "PlayerInventory"}},
              {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 1.0}}}}},
           {{"name", "Astronaut Model"}}}}},
        {{"name", "Shuttle"},
         {"position", {6, 0, 2}},
         {"rotation", {0, 90, 0}},
         {"components",
          {{{"type", "SpaceShuttle"},
            {"m_ShowButtonOnShuttle", showButtonOnShuttle},
            {"m_ExitPoint", "Shuttle Exit"},
            {"m_ShuttleCanvas", "Shuttle Canvas"},
            {"m_Collider", "Shuttle Hull"},
            {"m_ParticleEffect", "Thruster"}},
           {{"type", "Rigidbody"}, {"constraints", {"FreezeAll"}}},
           {{"type", "CharacterIOMovement"}, {"m_Model", "Shuttle Model"}, {"m_TimeToStop", 0.25}},
           {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 3}}}},
         {"children",
          {{{"name", "Shuttle Hull"}, {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}}}}},
           {{"name", "Shuttle Model"}},
           {{"name", "Shuttle Exit"}, {"position", {0, 0, -3}}},
           {{"name", "Shuttle Canvas"}, {"active", false}},
           {{"name", "Thruster"},
            {"active", false},
            {"components", {{{"type", "ParticleEffect"}, {"playOnAwake", false}}}}}}}}};
    return {{"objects", objects}};
}

// Compares axis by axis, so a failure names the axis that is off; the tolerance absorbs the
// rounding of rotations and parent transforms.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Fixture with a small scene of its own. Each test gets a new engine, calls Load to fill it, and
// then moves the astronaut by setting its position. Boarding goes through the shuttle, its popup
// or the player's interface, and the tests read the outcome from the components that were handed
// over.
class SpaceShuttleTest : public testing::Test
{
  protected:
    // The scene names the installer by this string, so the type has to be registered before the
    // first scene is loaded; once for the suite is enough.
    static void SetUpTestSuite() { RegisterType<ShuttleTestInstaller>("ShuttleTestInstaller"); }

    void Load(bool showButtonOnShuttle = true)
    {
        // The assets go in before the scene, whose components refer to them by name, such as
        // PlayerConfig and PlayerInventory.
        AddMiningAssets(*m_Engine);
        m_Engine->LoadScene(ShuttleScene(showButtonOnShuttle), "shuttle.json");
        m_Engine->Frame(FRAME);
    }
    // Both lookups are dereferenced unchecked, so the name, and for Get the component on it, must
    // exist in the scene.
    SceneObject& Object(const std::string& name) { return *FindAny(m_Engine->GetScene(), name); }
    template <class T> T& Get(const std::string& name) { return *Object(name).GetComponent<T>(); }
    SpaceShuttle& Shuttle() { return Get<SpaceShuttle>("Shuttle"); }
    Player& Astronaut() { return Get<Player>("Astronaut"); }
    SceneNode& AstronautNode() { return Object("Astronaut").Node(); }
    glm::vec3 CameraLocal() { return Object("Main Camera").Node().LocalPosition(); }
    // Asks about this one pair, the solid hull and the astronaut's sphere; the shuttle's trigger
    // sphere is a different collider and plays no part.
    bool HullIgnoresAstronaut()
    {
        return Physics::GetIgnoreCollision(Get<BoxCollider>("Shuttle Hull"),
                                           Get<SphereCollider>("Astronaut"));
    }
    // Walks the astronaut into (or out of) the shuttle's trigger volume.
    void WalkTo(const glm::vec3& p)
    {
        AstronautNode().SetPosition(p);
        // The position is set directly, so frames must run for physics to notice the new overlap
        // and report the entry or exit.
        RunFrames(*m_Engine, 2);
    }
    void Board()
    {
        // From (4, 0.5, 1) to the shuttle at (6, 0, 2) is about 2.3 units: inside the trigger of
        // radius 3 but clear of the hull, which reaches only half a unit from its centre. This
        // works only while the shuttle stands at its start position.
        WalkTo({4, 0.5, 1});
        Shuttle().PlayerEnterShuttle();
    }

    std::unique_ptr<Engine> m_Engine = MakeEngine();
};

TEST_F(SpaceShuttleTest, ApproachingOffersTheBoardButtonOfTheChosenLayoutAndWalkingAwayWithdrawsIt)
{
    const struct
    {
        bool OnShuttle;
        const char* Button;
    } layouts[] = {{true, "Shuttle Canvas"}, {false, "Board Button"}};
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE(layout.Button);
        // The layout is fixed in the scene's JSON, so each one needs its own engine and scene.
        m_Engine = MakeEngine();
        Load(layout.OnShuttle);
        EXPECT_FALSE(Object(layout.Button).ActiveSelf());
        WalkTo({4, 0.5, 1});
        EXPECT_TRUE(Object(layout.Button).ActiveSelf());
        WalkTo({-10, 0.5, -3});
        EXPECT_FALSE(Object(layout.Button).ActiveSelf());
    }
    EXPECT_FALSE(Object("Shuttle Canvas").ActiveSelf())
        << "the popup layout leaves the shuttle's canvas alone";
}

TEST_F(SpaceShuttleTest, BoardingHandsOverInTheOrderOfTheSteps)
{
    Load();
    LogCapture log;
    const glm::vec3 defaultZoom = CameraLocal();
    // Called before boarding so that the 0.8 seen in the handler is the work of the boarding steps
    // and not a value left from earlier.
    Astronaut().WalkTimeToStop(nullptr);
    std::vector<std::string> seen;
    // The handler runs in the middle of PlayerEnterShuttle and takes a snapshot at that moment.
    // The first seven entries are steps that must be finished by then; the last two, camera and
    // report, must still be to come. A "?" marks a state that was not as expected, and its place
    // in the list tells which one.
    Astronaut().OnShuttleEnter.Subscribe(
        [&]
        {
            CharacterInput& input = Get<CharacterInput>("Astronaut");
            seen.push_back(input.VehicleMovement() == &Get<CharacterIOMovement>("Shuttle")
                               ? "driving the shuttle"
                               : "?");
            seen.push_back(Get<PlayerResourceCollector>("Mining Range").CanCollect() ? "mining"
                                                                                     : "no mining");
            seen.push_back(AstronautNode().Parent() == &Object("Shuttle").Node() ? "seated" : "?");
            seen.push_back(Object("Astronaut Model").ActiveSelf() ? "visible" : "hidden");
            seen.push_back(Object("Leave Button").ActiveSelf() && !Object("Shuttle Canvas").ActiveSelf()
                               ? "leave offered"
                               : "?");
            seen.push_back(HullIgnoresAstronaut() ? "hull ignored" : "?");
            seen.push_back(Get<CharacterIOMovement>("Astronaut").TimeToStop() == 0.8f ? "space stopping time"
                                                                                      : "?");
            seen.push_back(CameraLocal() == defaultZoom ? "camera not yet backed off" : "?");
            seen.push_back(log.CountContaining("Shuttle:Enter") == 0 ? "not yet reported" : "?");
        });
    Board();
    EXPECT_THAT(seen, ElementsAre("driving the shuttle", "no mining", "seated", "hidden", "leave offered",
                                  "hull ignored", "space stopping time", "camera not yet backed off",
                                  "not yet reported"));
    // The astronaut stood at (4, 0.5, 1): x becomes the shuttle's 6, while y and z stay as they
    // were.
    ExpectNear(AstronautNode().Position(), {6, 0.5, 1}, "only the shuttle's x is taken");
    EXPECT_NEAR(glm::dot(AstronautNode().Rotation(), Object("Shuttle").Node().Rotation()), 1.0f, 1e-5f);
    EXPECT_TRUE(Astronaut().IsInsideShuttle());
    // The 7 is m_ShuttleZoomOutLevel from the scene: the camera goes from (0, 10, -8) to (0, 10,
    // -15) in its rig.
    ExpectNear(CameraLocal(), defaultZoom - glm::vec3(0, 0, 7));
    EXPECT_TRUE(log.Contains("[Analytics] Shuttle:Enter"));
    // The two bodies swap roles: the astronaut's is held still while it rides, and the shuttle's,
    // frozen while parked, is freed to move on the ground.
    EXPECT_EQ(Get<Rigidbody>("Astronaut").Constraints(), CharacterInput::ALL_FROZEN);
    EXPECT_EQ(Get<Rigidbody>("Shuttle").Constraints(), CharacterInput::GROUND_MODE);

    // Pressing board again while aboard changes nothing.
    Shuttle().PlayerEnterShuttle();
    // A second run of the handler would add nine more entries, and a second zoom would put the
    // camera 14 back instead of 7.
    EXPECT_EQ(seen.size(), 9u);
    ExpectNear(CameraLocal(), defaultZoom - glm::vec3(0, 0, 7));
    EXPECT_EQ(log.Count("[Analytics] Shuttle:Enter"), 1);
}

TEST_F(SpaceShuttleTest, TheJoystickDrivesTheShuttleWithTheAstronautAboardAndTheThrusterFollowsItsMover)
{
    Load();
    Board();
    // Kept in the shuttle's own space, so that it stays the same when the shuttle moves or turns;
    // a world position would change with every frame of the drive.
    const glm::vec3 seat = AstronautNode().LocalPosition();
    const glm::vec3 start = Object("Shuttle").Node().Position();
    Joystick& joystick = Get<Joystick>("Joystick");
    for (int i = 0; i < 30; ++i)
    {
        // Raised before every frame, as a stick that is held would do.
        joystick.OnActive.Raise(JoystickEvent(0, 1, 1));
        m_Engine->Frame(FRAME);
    }
    EXPECT_TRUE(Object("Thruster").ActiveSelf());
    EXPECT_FALSE(Get<CharacterIOMovement>("Astronaut").IsMoving())
        << "the astronaut's own mover is left alone";
    const glm::vec3 now = Object("Shuttle").Node().Position();
    EXPECT_GT(glm::length(now - start), 0.5f);
    ExpectNear(AstronautNode().LocalPosition(), seat, "the astronaut rides along, turning with the shuttle");

    joystick.OnStopped.Raise();
    RunFrames(*m_Engine, 30); // past the shuttle's stopping time
    EXPECT_FALSE(Get<CharacterIOMovement>("Shuttle").IsMoving());
    EXPECT_FALSE(Object("Thruster").ActiveSelf());
}

TEST_F(SpaceShuttleTest, LeavingPutsTheAstronautAtTheExitPointAndUndoesBoardingInOrder)
{
    Load();
    LogCapture log;
    const glm::vec3 defaultZoom = CameraLocal();
    Board();
    // Moved after boarding so that the exit point's present place can be told from its old one:
    // (6, 0, 5) now, (3, 0, 2) at the start.
    Object("Shuttle").Node().SetPosition({9, 0, 5}); // it has been driven somewhere
    // Boarding has already set the stopping time to 0.8; this call comes between, so the value
    // seen in the handler has to be set again by leaving.
    Astronaut().WalkTimeToStop(nullptr);
    std::vector<std::string> seen;
    // The counterpart of the boarding snapshot: seven steps already undone when the event is
    // raised, and the camera and the report still to follow.
    Astronaut().OnShuttleExit.Subscribe(
        [&]
        {
            // No vehicle means that the input drives the astronaut's own mover again.
            seen.push_back(Get<CharacterInput>("Astronaut").VehicleMovement() ? "?"
                                                                              : "driving the astronaut");
            seen.push_back(Get<PlayerResourceCollector>("Mining Range").CanCollect() ? "mining" : "?");
            seen.push_back(AstronautNode().Parent() ? "?" : "on foot");
            seen.push_back(Object("Astronaut Model").ActiveSelf() ? "visible" : "?");
            seen.push_back(!Object("Leave Button").ActiveSelf() && Object("Shuttle Canvas").ActiveSelf()
                               ? "board offered"
                               : "?");
            seen.push_back(HullIgnoresAstronaut() ? "?" : "hull solid");
            seen.push_back(Get<CharacterIOMovement>("Astronaut").TimeToStop() == 0.8f ? "space stopping time"
                                                                                      : "?");
            seen.push_back(CameraLocal() == defaultZoom ? "?" : "camera still backed off");
            seen.push_back(log.CountContaining("Shuttle:Exit") == 0 ? "not yet reported" : "?");
        });
    // Leaves by way of the player's interface, so the path from its button to the shuttle is
    // tested too.
    Get<PlayerUIManager>("Astronaut").PressShuttleButton();
    EXPECT_THAT(seen, ElementsAre("driving the astronaut", "mining", "on foot", "visible", "board offered",
                                  "hull solid", "space stopping time", "camera still backed off",
                                  "not yet reported"));
    // The exit point is behind the turned shuttle: 3 units along its -z, which is world -x.
    ExpectNear(AstronautNode().Position(), Object("Shuttle Exit").Node().Position());
    // The shuttle's x of 9 less 3 gives 6, and z stays 5. The height is the exit point's 0, not
    // the 0.5 at which the astronaut walked.
    ExpectNear(AstronautNode().Position(), {6, 0, 5});
    EXPECT_FALSE(Astronaut().IsInsideShuttle());
    ExpectNear(CameraLocal(), defaultZoom);
    EXPECT_TRUE(log.Contains("[Analytics] Shuttle:Exit"));
    EXPECT_EQ(Get<Rigidbody>("Shuttle").Constraints(), CharacterInput::ALL_FROZEN);

    // Leaving again when nobody is aboard does nothing.
    AstronautNode().SetPosition({0, 0.5, 0});
    // The astronaut was first put away from the exit point, so a second exit would show up as a
    // jump back to it.
    Shuttle().PlayerExitsShuttle();
    EXPECT_EQ(seen.size(), 9u);
    EXPECT_EQ(log.Count("[Analytics] Shuttle:Exit"), 1);
    ExpectNear(AstronautNode().Position(), {0, 0.5, 0});
}

TEST_F(SpaceShuttleTest, WithThePopupTheLeaveButtonStaysUntilPressedAndPressingItLeaves)
{
    // False picks the popup layout, where the buttons belong to ShuttlePopup and not to the
    // shuttle's canvas and the player's interface.
    Load(false);
    LogCapture log;
    WalkTo({4, 0.5, 1});
    Get<ShuttlePopup>("Shuttle Popup").EnterPressed();
    EXPECT_FALSE(Object("Board Button").ActiveSelf()) << "a press hides its own button";
    EXPECT_TRUE(Astronaut().IsInsideShuttle());
    EXPECT_TRUE(log.Contains("Show Exit Button"));
    EXPECT_TRUE(Object("Leave Popup Button").ActiveSelf());
    EXPECT_FALSE(Object("Leave Button").ActiveSelf())
        << "the player-interface button belongs to the other layout";

    Get<ShuttlePopup>("Shuttle Popup").CloseButtons(); // what walking away does
    // Closing the buttons must not take this one away while the astronaut is aboard, or there
    // would be no button left to get out with.
    EXPECT_TRUE(Object("Leave Popup Button").ActiveSelf());
    Get<ShuttlePopup>("Shuttle Popup").ExitPressed();
    EXPECT_FALSE(Object("Leave Popup Button").ActiveSelf());
    EXPECT_FALSE(Astronaut().IsInsideShuttle());
    ExpectNear(AstronautNode().Position(), Object("Shuttle Exit").Node().Position());
}

TEST_F(SpaceShuttleTest, ARevivalReturnsTheShuttleToItsStartPoseAboardOrNot)
{
    Load();
    // The position given to the shuttle in ShuttleScene, which it must remember from load.
    const glm::vec3 spawn(6, 0, 2);
    const glm::quat turn = Object("Shuttle").Node().Rotation();
    ExpectNear(Shuttle().SpawnPosition(), spawn);
    // Both passes use the same engine, so the second also relies on the first having brought the
    // shuttle back: Board walks to a spot that is in reach only from the start position.
    for (bool aboard : {false, true})
    {
        SCOPED_TRACE(aboard ? "aboard" : "empty");
        if (aboard)
            Board();
        // Both parts of the pose are changed. The identity rotation differs from the quarter turn
        // by 90 degrees, where the dot product is about 0.71, so an unrestored rotation fails the
        // check below.
        Object("Shuttle").Node().SetPositionAndRotation({-4, 0, 12}, glm::quat(1, 0, 0, 0));
        m_Engine->Frame(FRAME);
        Shuttle().TeleportToSpawn();
        ExpectNear(Object("Shuttle").Node().Position(), spawn);
        // A quaternion and its negative describe the same rotation, so the sign of the dot product
        // is dropped.
        EXPECT_NEAR(std::abs(glm::dot(Object("Shuttle").Node().Rotation(), turn)), 1.0f, 1e-5f);
    }
}

TEST_F(SpaceShuttleTest, AShuttleWithoutAMoverSaysWhatToAdd)
{
    // Load is not used here, because the scene has to be altered before the engine gets it.
    AddMiningAssets(*m_Engine);
    nlohmann::json scene = ShuttleScene(true);
    // The index counts the components as ShuttleScene lists them: SpaceShuttle 0, Rigidbody 1,
    // CharacterIOMovement 2. A change of that order would remove another component.
    for (auto& o : scene["objects"])
        if (o["name"] == "Shuttle")
            o["components"].erase(2); // its CharacterIOMovement
    // The capture has to start before LoadScene, since the message is expected by the time loading
    // returns.
    LogCapture log;
    m_Engine->LoadScene(scene, "shuttle.json");
    EXPECT_TRUE(
        log.Contains("Component SpaceShuttle needs a CharacterIOMovement on the same object (or one named "
                     "in m_VehicleMovement); add one in the scene file."));
    m_Engine->Frame(FRAME);
    Shuttle().PlayerEnterShuttle(); // nothing to drive: the astronaut stays on foot
    EXPECT_FALSE(Astronaut().IsInsideShuttle());
}
} // namespace
