// The cameras: following and zooming in the late step, the shuttle back-off, the minimap follower,
// labels turned to the main camera, and the canvas given the UI camera.

#include "support/TestEngine.h"

#include "control/CameraFollow.h"
#include "control/CameraZoom.h"
#include "control/CharacterIOMovement.h"
#include "control/LookAtCamera.h"
#include "control/MinimapCamera.h"
#include "game/GameTypes.h"
#include "platform/core/Log.h"
#include "platform/data/DiContainer.h"
#include "platform/data/Fields.h"
#include "platform/data/SceneInstaller.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Canvas.h"
#include "player/Player.h"
#include "presentation/DeathPopup.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The installer runs before the scene is live, when lookups by name see nothing yet.
template <class T> T* Named(const Scene& scene, const std::string& name)
{
    for (const auto& o : scene.Objects())
        if (o->Name() == name)
            return o->GetComponent<T>();
    return nullptr;
}

// Binds what the cameras ask the container for, from objects of the test scene.
class CameraTestInstaller : public SceneInstaller
{
  public:
    void InstallBindings() override
    {
        Scene& s = GetScene();
        Player::BindInto(Container(), Named<Player>(s, "Astronaut"));
        Container().BindInstance<DeathPopup>(Named<DeathPopup>(s, "Popup"));
        Container().BindInstanceWithId<Camera>("main", Named<Camera>(s, "Main Camera"));
        Container().BindInstanceWithId<Camera>("ui", Named<Camera>(s, "UI Camera"));
    }
};

class UiCameraInstaller : public SceneInstaller
{
  public:
    void InstallBindings() override
    {
        Container().BindInstanceWithId<Camera>("ui", Named<Camera>(GetScene(), "UI Camera"));
    }
};

const char* const SCENE = R"({"objects": [
  {"name": "Installer", "components": [{"type": "CameraTestInstaller"}]},
  {"name": "Popup", "components": [{"type": "DeathPopup"}]},
  {"name": "Astronaut", "position": [4, 0, 2], "components": [
      {"type": "Player", "m_CameraFocus": "Focus"},
      {"type": "Rigidbody"},
      {"type": "CharacterIOMovement", "m_Model": "Astronaut Model"}],
   "children": [{"name": "Focus", "position": [0, 0, 3]}, {"name": "Astronaut Model"}]},
  {"name": "Rig", "components": [
      {"type": "CameraFollow", "m_Speed": 5, "m_Offset": [0, 1, -2]},
      {"type": "CameraZoom", "m_MinZoom": 50, "m_MaxZoom": 40, "m_ZoomSpeed": 3, "m_ShuttleZoomOutLevel": 10}],
   "children": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -8],
                 "components": [{"type": "Camera", "fieldOfView": 60}]}]},
  {"name": "UI Camera", "components": [{"type": "Camera"}]},
  {"name": "Minimap Camera", "position": [0, 30, 0], "components": [{"type": "MinimapCamera"}]},
  {"name": "Label", "position": [0, 2, 6], "components": [{"type": "LookAtCamera"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UICameraCanvasInjection"}]}
]})";

class CameraRigTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        RegisterGameTypes();
        RegisterType<CameraTestInstaller>("CameraTestInstaller");
    }

    // The test scene, with one authored text swapped for another when asked.
    void Load(const std::string& from = "", const std::string& to = "")
    {
        std::string scene = SCENE;
        if (!from.empty())
            scene.replace(scene.find(from), from.size(), to);
        t.Load(scene);
    }

    SceneNode& Rig() { return t.Object("Rig").Node(); }
    Camera& MainCamera() { return t.Component<Camera>("Main Camera"); }
    CharacterIOMovement& Mover() { return t.Component<CharacterIOMovement>("Astronaut"); }
    glm::vec3 Focus() { return t.Object("Focus").Node().Position(); }
    glm::vec3 PlayerPosition() { return t.Object("Astronaut").Node().Position(); }

    TestEngine t;
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Acts in the routine phase of the next frame: after the per-frame handlers, before the late ones.
Routine NextRoutinePhase(std::function<void()> act)
{
    co_await NextFrame{};
    act();
}
} // namespace

TEST_F(CameraRigTest, FollowStartsAtTheFocusAndGlidesATwelfthOfTheWayPerFrameTowardsTheStandingAstronaut)
{
    Load();
    t.Frames(1, 0.0f); // Start runs: the holder jumps to the focus; a zero frame moves it no further
    ExpectNear(Rig().Position(), Focus() + glm::vec3(0, 1, -2));

    glm::vec3 before = Rig().Position();
    t.Frames(1); // standing: the target is the astronaut itself; 5 x 1/60 = one twelfth of the way
    glm::vec3 target = PlayerPosition() + glm::vec3(0, 1, -2);
    ExpectNear(Rig().Position(), before + (target - before) / 12.0f);
}

TEST_F(CameraRigTest, FollowTracksTheFocusWhileMovingAndSnapsWhenTheStepCoversTheRate)
{
    Load(R"("m_Speed": 5)", R"("m_Speed": 20)");
    t.Frames(1, 0.0f);
    Mover().RunTowards({0, 0, 1});
    t.Object("Astronaut").Node().SetPosition({-6, 0, 9});
    t.Frames(1, 0.1f); // 20 x 0.1 >= 1: straight onto the target
    ExpectNear(Rig().Position(), Focus() + glm::vec3(0, 1, -2));

    // A cutscene disables the follower: it stays where it is.
    t.Component<CameraFollow>("Rig").SetEnabled(false);
    glm::vec3 held = Rig().Position();
    t.Object("Astronaut").Node().SetPosition({10, 0, 10});
    t.Frames(3);
    ExpectNear(Rig().Position(), held);
}

TEST_F(CameraRigTest, FollowAndZoomSeeWhatTheFramesRoutinesChangedWhileTheMinimapCatchesUpAFrameLater)
{
    Load();
    t.Frames(1, 0.0f);
    Mover().RunTowards({0, 0, 1});
    t.Frames(1);
    ASSERT_TRUE(Mover().IsMoving());

    glm::vec3 seenByUpdate{0.0f};
    auto& minimap = t.Component<MinimapCamera>("Minimap Camera");
    minimap.StartRoutine(NextRoutinePhase(
        [&]
        {
            seenByUpdate = PlayerPosition();
            t.Object("Astronaut").Node().SetPosition({-6, 0, 9});
            Mover().ForceStop();
        }));
    const glm::vec3 rigBefore = Rig().Position();
    const float fovBefore = MainCamera().fieldOfView;
    t.Frames(1);
    // Already standing in the late step: the astronaut itself is followed, and m_MaxZoom is the goal.
    const glm::vec3 target = glm::vec3(-6, 0, 9) + glm::vec3(0, 1, -2);
    ExpectNear(Rig().Position(), rigBefore + (target - rigBefore) / 12.0f);
    EXPECT_NEAR(MainCamera().fieldOfView, fovBefore + (40.0f - fovBefore) * 0.05f, 1e-4f);
    ExpectNear(minimap.Node().Position(), {seenByUpdate.x, 30, seenByUpdate.z});
    t.Frames(1, 0.0f);
    ExpectNear(minimap.Node().Position(), {-6, 30, 9});
}

// The player's bindings stand the astronaut in for a missing focus, as the follower did on its own.
TEST_F(CameraRigTest, WithoutAFocusTheFollowStartsAtAndTracksTheAstronautMovingOrNot)
{
    Load(R"({"type": "Player", "m_CameraFocus": "Focus"})", R"({"type": "Player"})");
    t.Frames(1, 0.0f);
    ExpectNear(Rig().Position(), PlayerPosition() + glm::vec3(0, 1, -2));
    Mover().RunTowards({0, 0, 1});
    t.Object("Astronaut").Node().SetPosition({-6, 0, 9});
    const glm::vec3 before = Rig().Position();
    t.Frames(1);
    ASSERT_TRUE(Mover().IsMoving());
    const glm::vec3 target = PlayerPosition() + glm::vec3(0, 1, -2);
    ExpectNear(Rig().Position(), before + (target - before) / 12.0f);
}

TEST_F(CameraRigTest, ZoomEasesTheFieldOfViewToTheStandingAndMovingValues)
{
    Load();
    t.Frames(1, 0.0f);
    t.Frames(600);
    EXPECT_NEAR(MainCamera().fieldOfView, 40.0f, 1e-3f); // standing: m_MaxZoom

    Mover().RunTowards({1, 0, 0});
    float before = MainCamera().fieldOfView;
    t.Frames(1);
    ASSERT_TRUE(Mover().IsMoving());
    EXPECT_NEAR(MainCamera().fieldOfView, before + (50.0f - before) * 0.05f, 1e-4f); // 3 x 1/60
}

TEST_F(CameraRigTest, WithTheDefaultZoomsTheFieldOfViewSettlesAtSixtyWhetherOrNotTheAstronautMoves)
{
    Load(R"("m_MinZoom": 50, "m_MaxZoom": 40, )", "");
    MainCamera().fieldOfView = 30.0f;
    t.Frames(300);
    EXPECT_NEAR(MainCamera().fieldOfView, 60.0f, 1e-3f);
    Mover().RunTowards({0, 0, 1});
    t.Frames(300);
    EXPECT_NEAR(MainCamera().fieldOfView, 60.0f, 1e-3f);
}

TEST_F(CameraRigTest, ZoomOutBacksOffOnEveryCallAndDefaultReturnsToTheStartPosition)
{
    Load();
    t.Frames(1, 0.0f);
    auto& zoom = t.Component<CameraZoom>("Rig");
    SceneNode& camera = t.Object("Main Camera").Node();
    camera.SetLocalPosition({1, 10, -8}); // moved after start: backing off keeps x and y
    zoom.ZoomOut();
    zoom.ZoomOut();
    ExpectNear(camera.LocalPosition(), {1, 10, -28});
    zoom.SetZoomToDefault();
    ExpectNear(camera.LocalPosition(), {0, 10, -8});
}

TEST_F(CameraRigTest, MinimapCameraKeepsItsHeightAndFollowsTheAstronautOnTheGround)
{
    Load();
    t.Frames(1, 0.0f);
    ExpectNear(t.Object("Minimap Camera").Node().Position(), {4, 30, 2});
    t.Object("Astronaut").Node().SetPosition({-3, 5, 7});
    t.Frames(1);
    ExpectNear(t.Object("Minimap Camera").Node().Position(), {-3, 30, 7});
}

TEST_F(CameraRigTest, LabelsTurnAboutTheVerticalAxisToFaceAwayFromTheMainCamera)
{
    Load();
    t.Frames(1);
    SceneNode& label = t.Object("Label").Node();
    glm::vec3 away = label.Position() - MainCamera().Node().Position();
    away.y = 0.0f;
    ExpectNear(label.Forward(), glm::normalize(away));
    ExpectNear(label.Up(), {0, 1, 0});

    // Straight below the camera there is no way to face: the label keeps its last turn.
    t.Component<CameraFollow>("Rig").SetEnabled(false);
    glm::vec3 before = label.Forward();
    glm::vec3 eye = MainCamera().Node().Position();
    label.SetPosition({eye.x, 0.0f, eye.z});
    t.Frames(1);
    ExpectNear(label.Forward(), before);
}

TEST_F(CameraRigTest, TheCanvasGetsTheUiCameraWhenItStarts)
{
    Load();
    t.Frames(1);
    EXPECT_EQ(t.Component<Canvas>("Canvas").worldCamera, &t.Component<Camera>("UI Camera"));
}

TEST(UICameraCanvasInjectionTest, WithoutACanvasItSaysWhatToAddAndDoesNotCrash)
{
    RegisterGameTypes();
    RegisterType<UiCameraInstaller>("UiCameraInstaller");
    TestEngine t;
    LogCapture log;
    t.Load(R"({"objects": [
      {"name": "Installer", "components": [{"type": "UiCameraInstaller"}]},
      {"name": "UI Camera", "components": [{"type": "Camera"}]},
      {"name": "Lonely", "components": [{"type": "UICameraCanvasInjection"}]}]})");
    t.Frames(1);
    EXPECT_EQ(log.CountContaining("UICameraCanvasInjection on 'Lonely' needs a Canvas on the same object"),
              1);
}
