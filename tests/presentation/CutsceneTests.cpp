// Cutscenes: the camera rig glides to the target and back on the same curves at its own height, the
// astronaut's steering and the camera behaviours are off meanwhile, chosen objects are hidden and shown
// again, effects fire on their timers, and the scene's cutscenes take turns with the camera.

#include "support/TestEngine.h"

#include "control/CameraFollow.h"
#include "control/CameraZoom.h"
#include "control/CharacterIOMovement.h"
#include "game/GameTypes.h"
#include "platform/animation/FeedbackPlayer.h"
#include "platform/core/Log.h"
#include "platform/data/DiContainer.h"
#include "platform/data/Fields.h"
#include "platform/data/SceneInstaller.h"
#include "platform/scene/Camera.h"
#include "player/Player.h"
#include "presentation/CutsceneBase.h"
#include "presentation/CutsceneController.h"
#include "presentation/CutsceneQueue.h"
#include "presentation/DeathPopup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace
{
// A frame length that adds up exactly in binary, so the counts of frames below are exact.
constexpr float DT = 0.0625f;

template <class T> T* Named(const Scene& scene, const std::string& name)
{
    for (const auto& o : scene.Objects())
        if (o->Name() == name)
            return o->GetComponent<T>();
    return nullptr;
}

// What the camera behaviours ask the container for.
class CutsceneTestInstaller : public SceneInstaller
{
  public:
    void InstallBindings() override
    {
        Scene& s = GetScene();
        Player::BindInto(Container(), Named<Player>(s, "Astronaut"));
        Container().BindInstance<DeathPopup>(Named<DeathPopup>(s, "Popup"));
        Container().BindInstanceWithId<Camera>("main", Named<Camera>(s, "Main Camera"));
    }
};

// Scene events of the cutscenes write into this journal, with the state of the rig at that moment.
struct CutsceneJournal
{
    std::vector<std::string> Entries;
    static CutsceneJournal& Current()
    {
        static CutsceneJournal journal;
        return journal;
    }
};

class CutsceneProbe : public Component
{
  public:
    static void Describe(Fields<CutsceneProbe>& f) { f.Method("Note", &CutsceneProbe::Note); }
    void Note(const std::string& what)
    {
        const bool locked = !GetScene().Find("Astronaut")->GetComponent<CharacterIOMovement>()->CanMove;
        CutsceneJournal::Current().Entries.push_back(what + (locked ? " (locked)" : " (free)"));
    }
};

nlohmann::json Note(const std::string& what)
{
    return {{"target", "Probe"}, {"component", "CutsceneProbe"}, {"method", "Note"}, {"argument", what}};
}

// The settings every cutscene shares, for the rig of the test scene.
nlohmann::json Rig(nlohmann::json fields)
{
    nlohmann::json rig = {
        {"m_PlayerMovement", "Astronaut"}, {"m_CameraZoom", "Rig"},
        {"m_CameraFollow", "Rig"},         {"m_Camera", "Main Camera"},
        {"m_CameraHolder", "Rig"},         {"m_ObjectsToInactivate", {"Controls", "Hidden Button"}},
        {"m_InitialDelay", 0.125},         {"m_ZoomDuration", 0.25}};
    rig.update(fields);
    return rig;
}

nlohmann::json RoomCutscene(nlohmann::json fields = nlohmann::json::object())
{
    nlohmann::json c =
        Rig({{"type", "CutsceneRoom"},
             {"m_ZoomTarget", "Room"},
             {"m_ZoomAmount", 4},
             {"m_OnStart", {Note("room start")}},
             {"m_OnFinish", {Note("room finish")}},
             {"m_UnlockEffects",
              {{{"m_Delay", 0.0625},
                {"m_Action",
                 {Note("effect A"), {{"target", "Effect A"}, {"method", "SetActive"}, {"argument", true}}}},
                {"m_Duration", 0.125}},
               {{"m_Delay", 0}, {"m_Action", {Note("effect B")}}, {"m_Duration", 0}}}}});
    c.update(fields);
    return c;
}

nlohmann::json ShipCutscene(nlohmann::json fields = nlohmann::json::object())
{
    nlohmann::json c = Rig({{"type", "CutsceneShipLevel1"},
                            {"m_ZoomTarget", "Ship"},
                            {"m_ZoomAmount", 6},
                            {"m_Shake", "Shaker"},
                            {"m_FocusDuration", 0.1875},
                            {"m_OnStart", {Note("ship start")}},
                            {"m_OnFinish", {Note("ship finish")}}});
    c.update(fields);
    return c;
}

nlohmann::json Scene(nlohmann::json cutscenes)
{
    nlohmann::json objects = {
        {{"name", "Installer"}, {"components", {{{"type", "CutsceneTestInstaller"}}}}},
        {{"name", "Popup"}, {"components", {{{"type", "DeathPopup"}}}}},
        {{"name", "Probe"}, {"components", {{{"type", "CutsceneProbe"}}}}},
        {{"name", "Astronaut"},
         {"position", {2, 0, 1}},
         {"components",
          {{{"type", "Player"}, {"m_CameraFocus", "Focus"}},
           {{"type", "Rigidbody"}},
           {{"type", "CharacterIOMovement"}, {"m_Model", "Astronaut Model"}}}},
         {"children", {{{"name", "Focus"}, {"position", {0, 0, 3}}}, {{"name", "Astronaut Model"}}}}},
        {{"name", "Rig"},
         {"components",
          {{{"type", "CameraFollow"}, {"m_Speed", 5}, {"m_Offset", {0, 10, -8}}}, {{"type", "CameraZoom"}}}},
         {"children",
          {{{"name", "Shaker"},
            {"components", {{{"type", "FeedbackPlayer"}, {"duration", 0.125}, {"amplitude", 0.5}}}},
            {"children",
             {{{"name", "Main Camera"},
               {"tag", "MainCamera"},
               {"position", {0, 0, -5}},
               {"components", {{{"type", "Camera"}}}}}}}}}}},
        {{"name", "Controls"}},
        {{"name", "Hidden Button"}, {"active", false}},
        {{"name", "Effect A"}, {"active", false}},
        {{"name", "Room"}, {"position", {20, 3, 30}}},
        {{"name", "Ship"}, {"position", {-12, -4, 6}}}};
    for (auto& c : cutscenes)
        objects.push_back(c);
    return {{"objects", objects}};
}

nlohmann::json Holder(const std::string& name, nlohmann::json component)
{
    return {{"name", name}, {"components", {component}}};
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class CutsceneTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        RegisterGameTypes();
        RegisterType<CutsceneTestInstaller>("CutsceneTestInstaller");
        RegisterType<CutsceneProbe>("CutsceneProbe");
    }
    void SetUp() override { CutsceneJournal::Current().Entries.clear(); }

    void Load(nlohmann::json cutscenes)
    {
        t.Get().LoadScene(Scene(std::move(cutscenes)), "cutscenes.json");
        t.Frames(3, DT); // start-up; the follower has moved the rig somewhere behind the astronaut
    }
    template <class T = CutsceneBase> T& Cutscene(const std::string& name) { return t.Component<T>(name); }
    glm::vec3 HolderPosition() { return t.Object("Rig").Node().Position(); }
    glm::vec3 CameraLocal() { return t.Object("Main Camera").Node().LocalPosition(); }
    CharacterIOMovement& Mover() { return t.Component<CharacterIOMovement>("Astronaut"); }
    bool CameraBehavioursEnabled()
    {
        return t.Component<CameraZoom>("Rig").Enabled() && t.Component<CameraFollow>("Rig").Enabled();
    }
    const std::vector<std::string>& Journal() { return CutsceneJournal::Current().Entries; }

    TestEngine t;
};

TEST_F(CutsceneTest, ARoomCutsceneGlidesInAtItsHeightFiresItsEffectsOnTimeGlidesBackAndRestoresEverything)
{
    Load({Holder("Room Cutscene", RoomCutscene())});
    const glm::vec3 p0 = HolderPosition();
    const glm::vec3 z0 = CameraLocal();
    Mover().RunTowards({1, 0, 0});

    Cutscene("Room Cutscene").Play();
    EXPECT_THAT(Journal(), ElementsAre("room start (free)"));
    EXPECT_FALSE(Mover().CanMove);
    EXPECT_NE(Mover().MoveDirection(), glm::vec3(0.0f)) << "locked without a forced stop";
    EXPECT_FALSE(CameraBehavioursEnabled());
    EXPECT_FALSE(t.Object("Controls").ActiveSelf());

    // The target moves during the initial delay: the glide goes where it stands when the delay ends.
    t.Object("Room").Node().SetPosition({24, 3, 26});
    t.Frames(1, DT);
    ExpectNear(HolderPosition(), p0, "still waiting");
    t.Frames(1, DT); // the delay is over: the first step of the move in (t = 0.25)
    const glm::vec3 p1(24, p0.y, 26);
    const glm::vec3 z1 = z0 + glm::vec3(0, 0, 4);
    ExpectNear(HolderPosition(), p0 + (p1 - p0) * 0.25f);
    ExpectNear(CameraLocal(), z0 + (z1 - z0) * 0.25f);
    t.Frames(3, DT);
    ExpectNear(HolderPosition(), p1, "over the room, at the rig's own height");
    ExpectNear(CameraLocal(), z1);

    t.Frames(1, DT); // the first effect waits its delay
    EXPECT_FALSE(t.Object("Effect A").ActiveSelf());
    t.Frames(1, DT);
    EXPECT_TRUE(t.Object("Effect A").ActiveSelf());
    t.Frames(3, DT); // its duration, then the second effect's zero delay
    EXPECT_THAT(Journal(), ElementsAre("room start (free)", "effect A (locked)", "effect B (locked)"));
    ExpectNear(HolderPosition(), p1, "the camera holds while the effects fire");

    t.Frames(1, DT); // the move back, on the same curves
    ExpectNear(HolderPosition(), p1 + (p0 - p1) * 0.25f);
    t.Frames(3, DT);
    ExpectNear(HolderPosition(), p0);
    ExpectNear(CameraLocal(), z0);
    EXPECT_FALSE(Mover().CanMove);
    EXPECT_EQ(Journal().size(), 3u);

    t.Frames(1, DT);
    EXPECT_THAT(Journal(), ElementsAre("room start (free)", "effect A (locked)", "effect B (locked)",
                                       "room finish (free)"));
    EXPECT_TRUE(CameraBehavioursEnabled());
    EXPECT_TRUE(t.Object("Controls").ActiveSelf());
    EXPECT_TRUE(t.Object("Hidden Button").ActiveSelf()) << "hidden before the cutscene, shown after it";
    EXPECT_FALSE(Cutscene("Room Cutscene").IsPlaying());
}

TEST_F(CutsceneTest, TheMoveBackRunsTheSameClampedCurvesFromTheTarget)
{
    // An ease-in position curve and a zoom curve that overshoots to 1.5 halfway (clamped to 1).
    Load({Holder("Room Cutscene", RoomCutscene({{"m_InitialDelay", 0},
                                                {"m_UnlockEffects", nlohmann::json::array()},
                                                {"m_PositionCurve", {{0, 0, 0, 0}, {1, 1, 2, 2}}},
                                                {"m_ZoomCurve", {{0, 0}, {0.5, 1.5}, {1, 1}}}}))});
    const AnimationCurve ease({{0, 0, 0, 0}, {1, 1, 2, 2}});
    const glm::vec3 p0 = HolderPosition();
    const glm::vec3 z0 = CameraLocal();
    Cutscene("Room Cutscene").Play();
    t.Frames(1, DT); // a zero delay: the move in starts one frame after Play
    const glm::vec3 p1(20, p0.y, 30);
    const glm::vec3 z1 = z0 + glm::vec3(0, 0, 4);
    ExpectNear(HolderPosition(), p0 + (p1 - p0) * ease.Evaluate(0.25f), "eases in");
    t.Frames(1, DT);
    ExpectNear(CameraLocal(), z1, "the overshoot is clamped");
    t.Frames(3, DT); // the last step of the move in, then the first of the move back
    ExpectNear(HolderPosition(), p1 + (p0 - p1) * ease.Evaluate(0.25f), "eases in on the way back too");
    t.Frames(1, DT);
    ExpectNear(CameraLocal(), z0);
}

TEST_F(CutsceneTest, TheShipCutsceneShakesAfterTheMoveInAndHoldsForItsFocusDuration)
{
    Load({Holder("Ship Cutscene", ShipCutscene())});
    FeedbackPlayer& shake = t.Component<FeedbackPlayer>("Shaker");
    const glm::vec3 rest = t.Object("Shaker").Node().LocalPosition();
    const glm::vec3 p0 = HolderPosition();
    Cutscene("Ship Cutscene").Play();
    t.Frames(5, DT); // the delay, then the four steps of the move in
    ExpectNear(HolderPosition(), {-12, p0.y, 6}, "over the ship, at the rig's own height");
    EXPECT_EQ(shake.PlayCount(), 0);
    t.Frames(1, DT);
    EXPECT_EQ(shake.PlayCount(), 1);
    EXPECT_NE(t.Object("Shaker").Node().LocalPosition(), rest) << "shaking";
    t.Frames(2, DT); // the focus holds three frames in all
    ExpectNear(HolderPosition(), {-12, p0.y, 6});
    ExpectNear(t.Object("Shaker").Node().LocalPosition(), rest, "the shake ends where it began");
    t.Frames(1, DT);
    EXPECT_NE(HolderPosition(), glm::vec3(-12, p0.y, 6)) << "moving back";
    t.Frames(3, DT);
    ExpectNear(HolderPosition(), p0);
    t.Frames(1, DT);
    EXPECT_THAT(Journal(), ElementsAre("ship start (free)", "ship finish (free)"));
}

TEST_F(CutsceneTest, ACutscenePlayedWhileAnotherPlaysWaitsAndStartsFromWhereTheCameraIsWhenThatOneEnds)
{
    Load({Holder("Room Cutscene", RoomCutscene({{"m_UnlockEffects", nlohmann::json::array()}})),
          Holder("Ship Cutscene", ShipCutscene())});
    const glm::vec3 p0 = HolderPosition();
    // The ship's last stash area also repairs a room: both cutscenes are asked for in one call.
    Cutscene("Room Cutscene").Play();
    Cutscene("Ship Cutscene").Play();
    EXPECT_THAT(Journal(), ElementsAre("room start (free)"));
    EXPECT_TRUE(Cutscene("Room Cutscene").IsPlaying());
    EXPECT_FALSE(Cutscene("Ship Cutscene").IsPlaying());

    t.Frames(9, DT); // the room's cutscene: delay 2 frames, in 4, back 4 (sharing one frame)
    EXPECT_EQ(Journal().size(), 1u);
    ExpectNear(HolderPosition(), p0, "the room's cutscene is back where it started");
    t.Frames(1, DT);
    // The room's end and the ship's start in one step: steering comes back and is locked again.
    EXPECT_THAT(Journal(), ElementsAre("room start (free)", "room finish (free)", "ship start (free)"));
    EXPECT_FALSE(Mover().CanMove);
    EXPECT_FALSE(CameraBehavioursEnabled());
    t.Frames(12, DT);
    ExpectNear(HolderPosition(), p0, "the ship's cutscene returns to the start it took when its turn came");
    t.Frames(1, DT);
    EXPECT_THAT(Journal(), ElementsAre("room start (free)", "room finish (free)", "ship start (free)",
                                       "ship finish (free)"));
    EXPECT_TRUE(Mover().CanMove);
    EXPECT_TRUE(CameraBehavioursEnabled());
}

TEST_F(CutsceneTest, TheQueueSkipsWhatIsGoneAndMovesOnWhenThePlayingCutsceneIsSwitchedOff)
{
    Load({Holder("Room Cutscene", RoomCutscene({{"m_UnlockEffects", nlohmann::json::array()}})),
          Holder("Ship Cutscene", ShipCutscene()), Holder("Second Room", RoomCutscene())});
    CutsceneQueue& queue = t.GetScene().Service<CutsceneQueue>();

    Cutscene("Room Cutscene").Play();
    Cutscene("Ship Cutscene").Play();
    Cutscene("Second Room").Play();
    EXPECT_EQ(queue.WaitingCount(), 2u);
    t.GetScene().Destroy(t.Object("Ship Cutscene")); // gone while it waits
    t.Frames(1, DT);

    // The playing one's object is switched off half-way: the next live one takes the camera at once.
    t.Object("Room Cutscene").SetActive(false);
    EXPECT_EQ(queue.Playing(), &Cutscene("Second Room"));
    EXPECT_EQ(queue.WaitingCount(), 0u);
    EXPECT_THAT(Journal(), ElementsAre("room start (free)", "room start (locked)"));

    // Played again while it plays, a cutscene plays once more after itself.
    Cutscene("Second Room").Play();
    EXPECT_EQ(queue.WaitingCount(), 1u);
    t.Frames(40, DT);
    EXPECT_EQ(queue.Playing(), nullptr);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "room finish (free)"), 2);
    EXPECT_TRUE(Mover().CanMove);
}

TEST_F(CutsceneTest, TheControllerFocusesOnATargetNamedBySceneWiringAndTakesItsTurn)
{
    nlohmann::json controller = Rig({{"type", "CutsceneController"},
                                     {"m_ZoomTarget", 2},
                                     {"m_Shake", "Shaker"},
                                     {"m_FocusDuration", 0.0625}});
    // The room's finish asks the controller for a focus on the ship while the room still holds the camera.
    nlohmann::json room = RoomCutscene({{"m_UnlockEffects", nlohmann::json::array()},
                                        {"m_OnFinish",
                                         {Note("room finish"),
                                          {{"target", "Director"},
                                           {"component", "CutsceneController"},
                                           {"method", "FocusAndZoom"},
                                           {"argument", "Ship"}}}}});
    Load({Holder("Room Cutscene", room), Holder("Director", controller)});
    const glm::vec3 p0 = HolderPosition();
    const glm::vec3 z0 = CameraLocal();
    Cutscene("Room Cutscene").Play();
    t.Frames(12, DT); // the room's cutscene, then the focus's delay and first step
    EXPECT_THAT(Journal(), ElementsAre("room start (free)", "room finish (free)"));
    EXPECT_FALSE(Mover().CanMove) << "the focus took the camera next";
    t.Frames(3, DT);
    ExpectNear(HolderPosition(), {-12, p0.y, 6});
    ExpectNear(CameraLocal(), z0 + glm::vec3(0, 0, 2));
    t.Frames(1, DT);
    EXPECT_EQ(t.Component<FeedbackPlayer>("Shaker").PlayCount(), 1);
    t.Frames(4, DT);
    ExpectNear(HolderPosition(), p0);
    t.Frames(1, DT);
    EXPECT_TRUE(Mover().CanMove);
    EXPECT_EQ(t.GetScene().Service<CutsceneQueue>().Playing(), nullptr);

    LogCapture log;
    t.Component<CutsceneController>("Director").FocusAndZoomOn("Nowhere");
    EXPECT_TRUE(
        log.Contains("CutsceneController on 'Director' found no active object named 'Nowhere' to focus "
                     "on; check the event's argument in the scene file."));
    EXPECT_EQ(t.GetScene().Service<CutsceneQueue>().Playing(), nullptr);
}

TEST_F(CutsceneTest, ACutsceneWithoutItsRigSaysWhatToAdd)
{
    LogCapture log;
    Load({Holder("Bare Cutscene", {{"type", "CutsceneShipLevel1"}, {"m_ZoomDuration", 0}})});
    EXPECT_TRUE(
        log.Contains("CutsceneShipLevel1 on 'Bare Cutscene' needs m_CameraHolder and m_Camera (the camera "
                     "rig it moves); name them in the scene file."));
    EXPECT_TRUE(
        log.Contains("CutsceneShipLevel1 on 'Bare Cutscene' has m_ZoomDuration 0; give the moves a length "
                     "above 0 in the scene file."));
    // It still plays through and gives everything back.
    Cutscene("Bare Cutscene").Play();
    t.Frames(30, DT);
    EXPECT_FALSE(Cutscene("Bare Cutscene").IsPlaying());
}
} // namespace
