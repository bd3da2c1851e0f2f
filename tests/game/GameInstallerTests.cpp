// The shipped level's installer: the fourteen bindings, the "main" camera as found at installation.

#include "support/TestEngine.h"

#include "control/CameraShake.h"
#include "control/CameraZoom.h"
#include "control/CharacterIOMovement.h"
#include "game/GameTypes.h"
#include "platform/data/AssetLibrary.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Canvas.h"
#include "player/ObjectPositionSaver.h"
#include "player/Player.h"
#include "presentation/DeathPopup.h"
#include "presentation/ShuttlePopup.h"
#include "resources/ResourceMiningUI.h"
#include "resources/ResourceMiningUIPool.h"
#include "ship/Spaceship.h"

#include <gtest/gtest.h>

namespace
{
// Every test gets a freshly loaded level, since gtest builds a new fixture for each one; a test
// may therefore switch cameras or add objects without disturbing the next.
class GameInstallerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Types are registered before the data and the scene are read, and the assets are loaded
        // before the scene, so what the level names is already known when it loads.
        RegisterGameTypes();
        engine.Get().Assets().LoadDirectory(std::filesystem::path(STARWRECK_ASSET_DIR) / "data");
        engine.Get().LoadScene(std::filesystem::path(STARWRECK_ASSET_DIR) / "scenes" / "level.json");
    }
    DiContainer& Container() { return engine.GetScene().Container(); }
    TestEngine engine;
};

TEST_F(GameInstallerTest, BindsTheSharedServicesOfTheLevel)
{
    DiContainer& c = Container();
    EXPECT_EQ(c.Resolve<Player>(), engine.GetScene().FindFirstActive<Player>());
    EXPECT_NE(c.Resolve<Canvas>(), nullptr);
    EXPECT_NE(c.Resolve<RectTransform>("Wallet"), nullptr);
    // Two bindings of one type are kept apart by id alone; comparing them would catch both ids
    // leading to the same rectangle.
    EXPECT_NE(c.Resolve<RectTransform>("Combo"), c.Resolve<RectTransform>("Wallet"));
    EXPECT_NE(c.Resolve<Camera>("ui"), nullptr);
    EXPECT_NE(c.Resolve<Camera>("ui"), c.Resolve<Camera>("main"));
    EXPECT_NE(c.Resolve<CameraShake>(), nullptr);
    EXPECT_NE(c.Resolve<CameraZoom>(), nullptr);
    EXPECT_NE(c.Resolve<ResourceMiningUIPool>(), nullptr);
    EXPECT_NE(c.Resolve<DeathPopup>(), nullptr);
    EXPECT_NE(c.Resolve<ShuttlePopup>(), nullptr);
    EXPECT_NE(c.Resolve<ObjectPositionSaver>(), nullptr);
    EXPECT_NE(c.Resolve<Spaceship>(), nullptr);
    // Ids bind only under their id.
    EXPECT_THROW(c.Resolve<RectTransform>(), ResolutionError);
    // Two cameras are bound, under "ui" and "main", so asking without an id throws instead of
    // picking one of them.
    EXPECT_THROW(c.Resolve<Camera>(), ResolutionError);
}

// What the floors below the player are given of the astronaut in its place.
TEST_F(GameInstallerTest, BindsTheAstronautsMoverObjectAndCameraFocusBesideThePlayer)
{
    DiContainer& c = Container();
    Player& player = *c.Resolve<Player>();
    // The expected values are read from the resolved player itself, so these bindings must lead to
    // the same astronaut, not just to something of the right type.
    EXPECT_EQ(c.Resolve<CharacterIOMovement>("Astronaut"), player.GetComponent<CharacterIOMovement>());
    EXPECT_EQ(c.Resolve<SceneObject>("Astronaut"), &player.Object());
    EXPECT_EQ(c.Resolve<SceneNode>("CameraFocus"), player.CameraFocus());
    EXPECT_THROW(c.Resolve<CharacterIOMovement>(), ResolutionError);
}

TEST_F(GameInstallerTest, TheLabelFactoryMakesInjectedCopiesOfTheTemplate)
{
    auto factory = Container().ResolveFactory<ResourceMiningUI>();
    ResourceMiningUI* a = factory.Create();
    ResourceMiningUI* b = factory.Create();
    ASSERT_NE(a, nullptr);
    // Two calls must give two objects; a factory handing out one shared label would fail here.
    ASSERT_NE(a, b);
    EXPECT_FALSE(a->Object().IsTemplate());
}

TEST_F(GameInstallerTest, TheMainCameraIsTheOneThatWasMainAtInstallation)
{
    Camera* installed = Container().Resolve<Camera>("main");
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed, Camera::Main(engine.GetScene()));
    // With the installed camera off and a second one tagged as main, the lookup in the scene moves
    // to the newcomer. The container must still give the first, so code that resolves "main" keeps
    // its camera when the scene's main camera changes.
    installed->Object().SetActive(false);
    SceneObject& other = engine.GetScene().CreateObject("Another Camera");
    other.SetTag(Camera::MAIN_CAMERA_TAG);
    other.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(engine.GetScene()), other.GetComponent<Camera>());
    EXPECT_EQ(Container().Resolve<Camera>("main"), installed);
}
} // namespace
