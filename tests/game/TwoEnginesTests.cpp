// Two games in one process (tests, balance runs): each engine has its own scene, store, services and
// context, and nothing one of them does is seen by the other.

#include "support/RecordingServices.h"

#include "control/Joystick.h"
#include "foundation/PoolManager.h"
#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/AssetLibrary.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "platform/services/DesktopNotifications.h"
#include "resources/CollectableResource.h"
#include "resources/PlayerInventory.h"
#include "resources/UpgradeData.h"
#include "services/LocalNotificationHelper.h"
#include "services/StartupHooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace
{
const std::string ASSETS = STARWRECK_ASSET_DIR;
// The fixed step makes frame counts readable as time: 60 * 120 frames are 120 seconds of play.
constexpr float FRAME = 1.0f / 60.0f;

// One shipped game: its own engine, recorded analytics and in-memory notifications.
struct Game
{
    // Construction stops short of loading the scene. That leaves a test room to change something
    // on the engine, such as the reminder switch, before Load runs the level.
    Game()
    {
        RegisterGameTypes();
        EngineServices s;
        // Both recorders write into the same Calls list, so Events can count analytics and facade
        // calls alike, told apart by their prefix.
        s.Analytics = std::make_unique<RecordingAnalytics>(Calls);
        s.Publishing = std::make_unique<RecordingFacade>(Calls);
        auto notifications = std::make_unique<DesktopNotifications>();
        // The plain pointer is taken before ownership moves on to the engine; it is for looking
        // only and is good no longer than the engine's service is.
        Notifications = notifications.get();
        s.Notifications = std::move(notifications);
        // The leading :: is needed because the member named Engine hides the type of that name
        // inside this struct.
        Engine = std::make_unique<::Engine>(std::move(s), 3);
        AddGameLoadHooks(*Engine);
        Engine->Assets().LoadDirectory(ASSETS + "/data");
    }
    Scene& GetScene() { return Engine->GetScene(); }
    void Load() { Engine->LoadScene(ASSETS + "/scenes/level.json"); }
    // Gives the first live object of that name, passing over templates and destroyed objects. A
    // missing name throws, so callers can use the reference without a null check.
    SceneObject& Object(const std::string& name)
    {
        for (const auto& o : GetScene().Objects())
            if (o->Name() == name && !o->IsTemplate() && !o->IsDestroyed())
                return *o;
        throw std::runtime_error("no object named " + name);
    }
    // Unlike Object, this leaves out templates only; an object marked destroyed still counts while
    // it is in the scene's list.
    int Copies(const std::string& name) const
    {
        return static_cast<int>(
            std::count_if(Engine->GetScene().Objects().begin(), Engine->GetScene().Objects().end(),
                          [&](const auto& o) { return !o->IsTemplate() && o->Name() == name; }));
    }
    int Events(const std::string& prefix) const
    {
        // rfind with position 0 can match only at the start, so this is a prefix test: "event
        // ResourceCollected" also counts "event ResourceCollected:IRON".
        return static_cast<int>(std::count_if(Calls->Calls.begin(), Calls->Calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    std::shared_ptr<ServiceCalls> Calls = std::make_shared<ServiceCalls>();
    DesktopNotifications* Notifications = nullptr;
    std::unique_ptr<::Engine> Engine;
};

// Both games advance one frame at a time, interleaved.
void SideBySide(Game& a, Game& b, int frames)
{
    // Interleaving matters: state shared between the engines would be touched by one game in the
    // middle of the other's run, which running them one after the other could hide.
    for (int i = 0; i < frames; ++i)
    {
        a.Engine->Frame(FRAME);
        b.Engine->Frame(FRAME);
    }
}

TEST(TwoEnginesTest, MiningInOneGameSavesReportsAndPoolsOnlyThere)
{
    // The capture is set up before the games so that errors logged while they are built and loaded
    // are caught too.
    LogCapture log;
    Game a, b;
    a.Load();
    b.Load();
    SideBySide(a, b, 10);
    EXPECT_THAT(log.Texts(LogLevel::Error), IsEmpty()) << "the same node ids in both scenes are no clash";

    CollectableResource& node = *a.Object("Iron Node 1").GetComponent<CollectableResource>();
    // Read before any mining: the same number is later what the first game must have stored and
    // what the second game's untouched node must still hold.
    const float stock = node.Amount();
    a.Object("Astronaut").Node().SetPosition(node.Node().Position() + glm::vec3(1.5f, 0.0f, 0.0f));
    // The loop ends when the node is empty or after 7200 frames, two minutes of play; the
    // assertion after it tells which of the two it was.
    for (int frames = 0; !node.IsDepleted() && frames < 60 * 120; ++frames)
        SideBySide(a, b, 1);
    ASSERT_TRUE(node.IsDepleted());

    // The inventory asset of each game saves into that game's store.
    EXPECT_EQ(a.Engine->Store().GetFloat("Player_IRON_KEY"), stock);
    // A missing key says more than a stored zero would: nothing was ever written to this store.
    EXPECT_FALSE(b.Engine->Store().HasKey("Player_IRON_KEY"));
    EXPECT_EQ(b.Engine->Assets()
                  .Find<PlayerInventory>("PlayerInventory")
                  ->GetResourceAmount(ResourceType::IRON)
                  .Amount(),
              0.0f);
    EXPECT_EQ(b.Object("Iron Node 1").GetComponent<CollectableResource>()->Amount(), stock);
    // Design events and the game start go to the game's own services.
    EXPECT_GT(a.Events("event ResourceCollected:IRON"), 0);
    // The prefix is shorter than the one asked of the first game, so a collected resource of any
    // kind would be noticed here, not only iron.
    EXPECT_EQ(b.Events("event ResourceCollected"), 0);
    // Exactly one start in each list: a start reported to the wrong game would show as 2 here and
    // 0 there.
    EXPECT_EQ(a.Events("facade.GameplayStarted"), 1);
    EXPECT_EQ(b.Events("facade.GameplayStarted"), 1);
    // Each scene has its own pool manager, holding its own copies.
    PoolManager* poolsA = PoolManager::Instance(a.GetScene());
    PoolManager* poolsB = PoolManager::Instance(b.GetScene());
    ASSERT_NE(poolsA, poolsB);
    EXPECT_EQ(&poolsA->GetScene(), &a.GetScene());
    EXPECT_EQ(&poolsB->GetScene(), &b.GetScene());
    EXPECT_GT(a.Copies("Mining Sparks"), 0);
    EXPECT_EQ(b.Copies("Mining Sparks"), 0);

    // An upgrade asset reaches its own game's store and analytics.
    b.Engine->Assets().Find<UpgradeData>("SpeedUpgrade")->Upgrade();
    // This time the second game acts and the first must stay as it was, so a leak is looked for in
    // both directions.
    EXPECT_EQ(a.Engine->Assets().Find<UpgradeData>("SpeedUpgrade")->CurrentLevelNumber(), 1);
    EXPECT_EQ(b.Engine->Assets().Find<UpgradeData>("SpeedUpgrade")->CurrentLevelNumber(), 2);
    EXPECT_EQ(a.Events("event Upgrade:"), 0);
    EXPECT_EQ(b.Events("event Upgrade:"), 1);
}

TEST(TwoEnginesTest, TheReminderSwitchAndTheJoystickPressBelongToOneGame)
{
    LogCapture log;
    Game a, b;
    // The switch is thrown before either level loads, because the reminders are scheduled during
    // loading; afterwards it would be too late for this check.
    LocalNotificationHelper::StopSendingNotifications(*a.Engine);
    a.Load();
    b.Load();
    // Both games try, and both tries are logged: six lines in all, while only the second game ends
    // up with its three reminders, 0, 1 and 2, pending.
    EXPECT_EQ(log.CountContaining("[LocalNotificationHelper] Trying to Schedule notification"), 6);
    EXPECT_THAT(a.Notifications->PendingIds(), IsEmpty());
    EXPECT_THAT(b.Notifications->PendingIds(), ElementsAre(0, 1, 2));
    EXPECT_FALSE(LocalNotificationHelper::CanSendNotification(*a.Engine));
    EXPECT_TRUE(LocalNotificationHelper::CanSendNotification(*b.Engine));

    // Only the first engine's input gets the press, yet both run the same 20 frames, so the delay
    // passes in both and the press alone makes the difference.
    a.Engine->GetInput().QueuePress({270.0f, 300.0f});
    SideBySide(a, b, 20); // past the joystick's activation delay
    EXPECT_TRUE(Joystick::IsEnabled(a.GetScene()));
    EXPECT_FALSE(Joystick::IsEnabled(b.GetScene()));
}

TEST(TwoEnginesTest, AnAssetMadeByHandUsesTheEngineItIsGiven)
{
    RegisterGameTypes();
    // The engines are declared before the inventory and so outlive it, which matters because it is
    // tied to one of them below.
    Engine first, second;
    PlayerInventory loose;
    loose.SetName("Loose");
    EXPECT_THROW(loose.Init("Player"), std::logic_error) << "no engine, no store";

    // The refused Init leaves the asset usable: once it has an engine, the same call goes through
    // and amounts reach that engine's store.
    loose.SetEngine(second);
    loose.Init("Player");
    loose.AddResource(ResourceType::GOLD, 4.0f);
    EXPECT_EQ(second.Store().GetFloat("Player_GOLD_KEY"), 4.0f);
    EXPECT_FALSE(first.Store().HasKey("Player_GOLD_KEY"));

    // Added to a library, an asset belongs to that library's engine.
    auto owned = std::make_unique<PlayerInventory>();
    owned->SetName("Owned");
    // The library takes ownership and the local pointer is empty after the move, so the asset is
    // reached through the returned reference. The cast holds because the object just handed over
    // is a PlayerInventory.
    PlayerInventory& added = static_cast<PlayerInventory&>(first.Assets().Add(std::move(owned)));
    EXPECT_EQ(&added.GetEngine(), &first);
}
} // namespace
