// Links whose target is destroyed first, then frames run on: one case per kind of link. Each link reads
// its target as gone (or follows the entry it always had) and the holder carries on; under the
// sanitized build none of them touches freed memory.

#include "support/ShippedLevel.h"
#include "support/TestEngine.h"

#include "control/CameraFollow.h"
#include "control/CameraZoom.h"
#include "control/CharacterIOMovement.h"
#include "control/MinimapCamera.h"
#include "foundation/PoolManager.h"
#include "game/GameTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/Camera.h"
#include "player/Player.h"
#include "resources/PlayerInventory.h"
#include "resources/PlayerResourceCollector.h"
#include "ship/ResourcePileItem.h"
#include "ship/StashArea.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
class DestroyFirstTest;

struct DestroyFirstCase
{
    const char* Name;
    std::function<void(DestroyFirstTest&)> Run; // destroys (or replaces) the target, runs frames, checks
};

class DestroyFirstTest : public ShippedLevelFixture, public testing::WithParamInterface<DestroyFirstCase>
{
  public:
    Engine& GetEngine() { return *m_Engine; }
    Scene& GetScene() { return m_Engine->GetScene(); }
    using ShippedLevelFixture::Get;
    using ShippedLevelFixture::Launch;
    using ShippedLevelFixture::Object;
    void Frames(int count) { RunFrames(*m_Engine, count); }
    PlayerInventory& Inventory() { return *Get<Player>("Astronaut").Inventory(); }
    // What a second mining component does when it wakes.
    void InitInventoryAgain() { Inventory().Init(PlayerResourceCollector::INVENTORY_ID); }
    // Destroys the astronaut's object; the next frame buries it.
    void DestroyAstronaut()
    {
        GetScene().Destroy(Object("Astronaut"));
        Frames(1);
    }
};

TEST_P(DestroyFirstTest, TheHolderReadsTheTargetAsGoneAndCarriesOn)
{
    Launch();
    GetParam().Run(*this);
}

void MoverBody(DestroyFirstTest& t)
{
    auto& mover = t.Get<CharacterIOMovement>("Astronaut");
    t.GetScene().Destroy(*t.Object("Astronaut").GetComponent<Rigidbody>());
    t.Frames(1);
    for (int i = 0; i < 30; ++i)
    {
        mover.RunTowards({1.0f, 0.0f, 0.0f});
        t.Frames(1); // the physics step drives the body it had
    }
    EXPECT_EQ(mover.Body(), nullptr);
}

void PlayerBody(DestroyFirstTest& t)
{
    t.GetScene().Destroy(*t.Object("Astronaut").GetComponent<Rigidbody>());
    t.Frames(30); // the astronaut's animation reads its speed through the player's body
    EXPECT_EQ(t.Get<Player>("Astronaut").Body(), nullptr);
}

// Only the camera of the case follows, so each case reaches its own camera's link first.
void OnlyTheCamera(DestroyFirstTest& t, const Component& kept)
{
    Component* cameras[] = {t.Object("Camera Rig").GetComponent<CameraFollow>(),
                            t.Object("Camera Rig").GetComponent<CameraZoom>(),
                            t.Object("Minimap Camera").GetComponent<MinimapCamera>()};
    for (Component* camera : cameras)
        camera->SetEnabled(camera == &kept);
}

// The camera holders stay where they were once the astronaut is gone.
void CameraStaysWithoutThePlayer(DestroyFirstTest& t, const char* holder, const Component& camera)
{
    OnlyTheCamera(t, camera);
    t.DestroyAstronaut();
    const glm::vec3 before = t.Object(holder).Node().Position();
    t.Frames(30);
    EXPECT_EQ(t.Object(holder).Node().Position(), before);
}

void CameraZoomWithoutTheMover(DestroyFirstTest& t)
{
    Camera* main = Camera::Main(t.GetScene());
    ASSERT_NE(main, nullptr);
    OnlyTheCamera(t, t.Get<CameraZoom>("Camera Rig"));
    t.DestroyAstronaut();
    t.Frames(120);
    EXPECT_NEAR(main->fieldOfView, 40.0f, 0.01f) << "with no mover the astronaut counts as standing";
}

void PoolCopyDestroyedWithItsRoot(DestroyFirstTest&)
{
    RegisterGameTypes();
    TestEngine engine;
    engine.Load(R"({"objects": [{"name": "Pools", "components": [{"type": "PoolManager", "m_Root": "Root"}]},
                                {"name": "Root"}],
                    "templates": [{"name": "Dust"}]})");
    SceneObject* dust = nullptr;
    for (const auto& o : engine.GetScene().Objects())
        if (o->IsTemplate())
            dust = o.get();
    PoolManager::WarmPool(engine.GetScene(), *dust, 2);
    engine.GetScene().Destroy(engine.Object("Root")); // the free copies go with it
    engine.Frames(1);
    SceneObject* spawned =
        PoolManager::SpawnObject(engine.GetScene(), *dust, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    bool live = false;
    for (const auto& o : engine.GetScene().Objects())
        live |= o.get() == spawned && !o->IsDestroyed();
    ASSERT_TRUE(live) << "a copy destroyed with its root is never handed out";
    EXPECT_TRUE(spawned->ActiveSelf());
    EXPECT_EQ(spawned->Node().Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(spawned->Node().Parent(), nullptr) << "the root is gone too";
    engine.Frames(1);
    EXPECT_EQ(PoolManager::SpawnObject(engine.GetScene(), *dust)->Name(), "Dust");
}

void StashDripAcrossAnotherInit(DestroyFirstTest& t)
{
    auto& area = t.Get<StashArea>("Machine Stash Area");
    t.Inventory().AddResource(ResourceType::IRON, 10);
    area.StartSpent();
    t.Frames(80); // the charge, then the first units
    ASSERT_GT(area.UnlockProgression(), 0.0f);
    ASSERT_LT(area.UnlockProgression(), 0.5f);
    t.InitInventoryAgain();
    t.Frames(300);
    EXPECT_EQ(t.Inventory().GetResourceAmount(ResourceType::IRON).Amount(), 0.0f);
    EXPECT_FLOAT_EQ(area.UnlockProgression(), 0.5f) << "it pays what was carried, no more";
    EXPECT_FALSE(area.IsUnlocked());
}

void WalletAfterAnotherInit(DestroyFirstTest& t)
{
    t.InitInventoryAgain();
    t.Inventory().AddResource(ResourceType::IRON, 3);
    t.Frames(1);
    EXPECT_EQ(t.Get<TextLabel>("Wallet IRON Amount").Text(), "3");
}

void CostLabelAfterAnotherInit(DestroyFirstTest& t)
{
    t.Object("Machine Stash Area Content").SetActive(true); // as when the astronaut walks in
    t.Frames(1);
    const auto& label = t.Get<TextLabel>("Machine Stash Area IRON");
    const glm::vec4 locked = label.Color(); // 20 asked, none carried
    t.InitInventoryAgain();
    t.Inventory().AddResource(ResourceType::IRON, 25);
    t.Frames(1);
    EXPECT_NE(label.Color(), locked) << "the label follows the entry";
}

void PileAfterAnotherInit(DestroyFirstTest& t)
{
    t.Inventory().AddResource(ResourceType::IRON, 4);
    t.Launch(); // the pile shows what the save holds
    ASSERT_TRUE(t.Get<ResourcePileItem>("Engine Pile IRON Unit 4").IsShown());
    t.InitInventoryAgain();
    t.Inventory().RemoveResouce(ResourceType::IRON, 4);
    t.Frames(120);
    for (const char* unit : {"Engine Pile IRON Unit 1", "Engine Pile IRON Unit 4"})
        EXPECT_FALSE(t.Get<ResourcePileItem>(unit).IsShown()) << unit;
}

INSTANTIATE_TEST_SUITE_P(
    Links, DestroyFirstTest,
    testing::Values(DestroyFirstCase{"MoverBody", MoverBody}, DestroyFirstCase{"PlayerBody", PlayerBody},
                    DestroyFirstCase{
                        "CameraFollowPlayer", [](DestroyFirstTest& t)
                        { CameraStaysWithoutThePlayer(t, "Camera Rig", t.Get<CameraFollow>("Camera Rig")); }},
                    DestroyFirstCase{"CameraZoomMover", CameraZoomWithoutTheMover},
                    DestroyFirstCase{"MinimapCameraPlayer",
                                     [](DestroyFirstTest& t) {
                                         CameraStaysWithoutThePlayer(t, "Minimap Camera",
                                                                     t.Get<MinimapCamera>("Minimap Camera"));
                                     }},
                    DestroyFirstCase{"PoolCopyWithItsRoot", PoolCopyDestroyedWithItsRoot},
                    DestroyFirstCase{"StashDripAcrossInit", StashDripAcrossAnotherInit},
                    DestroyFirstCase{"WalletAcrossInit", WalletAfterAnotherInit},
                    DestroyFirstCase{"CostLabelAcrossInit", CostLabelAfterAnotherInit},
                    DestroyFirstCase{"PileAcrossInit", PileAfterAnotherInit}),
    [](const testing::TestParamInfo<DestroyFirstCase>& info) { return std::string(info.param.Name); });
} // namespace
