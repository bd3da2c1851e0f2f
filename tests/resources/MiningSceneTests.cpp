// The mining loop in a headless scene: the astronaut stands in range of two nodes, mines the first
// empty, the beam moves to the second, and everything the loop writes (inventory, saved keys, labels,
// analytics lines, wallet counters) comes out as the game states it; a restart keeps it.

#include "MiningScene.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/DesktopHaptics.h"
#include "resources/CollectableResource.h"
#include "resources/PlayerResourceCollector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace
{
// Owns a save directory that outlives the engine. Calling Launch a second time within a test is
// therefore a restart of the game on the same save.
class MiningSceneTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The random number keeps test processes that run side by side out of each other's
        // directory.
        m_Dir = fs::temp_directory_path() / ("starwreck-mining-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_Dir);
    }
    void TearDown() override
    {
        // The engine holds the save file open, so it has to go before the directory is removed;
        // some platforms refuse to delete an open file.
        m_Engine.reset();
        fs::remove_all(m_Dir);
    }

    void Launch()
    {
        // Assignment alone would build the new engine while the old one was still alive, with both
        // on the same save file. The reset closes the old one first.
        m_Engine.reset();
        m_Engine = MakeEngine(PreferenceStore::Open(m_Dir / "save.sqlite"));
        AddMiningAssets(*m_Engine);
        m_Engine->LoadScene(MiningScene({m_A, m_B}), "mining.json");
        // Subscribing has to wait for LoadScene, which creates the collector, and has to come
        // before the first frame, so that no event is missed. The recorded name is the node being
        // mined at that moment, which need not be the one that just came into range.
        Collector().OnResourceAreaEnter.Subscribe(
            [this](PlayerResourceCollector* c)
            { m_Events.push_back("enter " + c->CurrentResourceCollecting()->Object().Name()); });
        Collector().OnResourceAreaExit.Subscribe([this](PlayerResourceCollector*)
                                                 { m_Events.push_back("exit"); });
        m_Engine->Frame(FRAME); // the nodes read their saved stock when they start
    }

    // The object must exist and carry a T, because both pointers are dereferenced. The expectation
    // puts the missing name in the log first.
    template <class T> T& Get(const std::string& object)
    {
        SceneObject* o = FindAny(m_Engine->GetScene(), object);
        EXPECT_NE(o, nullptr) << object;
        return *o->GetComponent<T>();
    }
    PlayerResourceCollector& Collector() { return Get<PlayerResourceCollector>("Mining Range"); }
    CollectableResource& Node(const std::string& name) { return Get<CollectableResource>(name); }
    PreferenceStore& Store() { return m_Engine->Store(); }

    // Runs frames until the condition holds (at most `limit` frames); returns the frames run.
    template <class F> int RunUntil(F&& done, int limit = 5000)
    {
        // The condition is tested before each frame, so one that already holds runs none. Reaching
        // the limit is not a failure in itself; the expectations after the call have to notice it.
        int frames = 0;
        while (!done() && frames < limit)
        {
            m_Engine->Frame(FRAME);
            ++frames;
        }
        return frames;
    }

    // The prefix "[Analytics] ResourceCollected:" is 30 characters long, so substr(30) leaves just
    // the kind, for example "IRON". Searching with rfind from position 0 tests whether the line
    // starts with the prefix.
    std::vector<std::string> CollectedReports() const
    {
        std::vector<std::string> texts;
        for (const LogLine& line : m_Log.Lines())
            if (line.Text.rfind("[Analytics] ResourceCollected:", 0) == 0)
                texts.push_back(line.Text.substr(30));
        return texts;
    }

    fs::path m_Dir;
    // Five units at 2 per hit make hits of 2, 2 and 1, so the last one covers a partial amount. It
    // respawns, with the default wait of 120 to 600 seconds.
    NodeSetup m_A{"Node A", 1, "IRON", {1.5f, 0.0f, 0.0f}, 5.0f, 10.0f, true};
    // Starts 60 units away, far out of range, until a test moves it next to the astronaut. Its
    // four units take two hits.
    NodeSetup m_B{"Node B", 2, "GOLD", {60.0f, 0.0f, 0.0f}, 4.0f, 10.0f, false};
    std::unique_ptr<Engine> m_Engine;
    std::vector<std::string> m_Events;
    LogCapture m_Log;
};

TEST_F(MiningSceneTest, MinesTheFirstNodeEmptyThenTheSecond)
{
    Launch();
    EXPECT_FALSE(FindAny(m_Engine->GetScene(), "Wallet IRON")->ActiveSelf()) << "hidden until the first unit";
    RunUntil([&] { return !m_Events.empty(); }, 5); // the first physics step sees the overlap
    ASSERT_EQ(m_Events, (std::vector<std::string>{"enter Node A"}));
    // The second node comes into range after the first.
    FindAny(m_Engine->GetScene(), "Node B")->Node().SetPosition({-1.5f, 0.0f, 0.0f});
    m_Engine->Frame(FRAME);
    // Node B's arrival raises a second enter event, but the handler reports the current target,
    // and that is still Node A.
    ASSERT_EQ(m_Events, (std::vector<std::string>{"enter Node A", "enter Node A"}));
    EXPECT_EQ(Collector().ResourcesInRange().size(), 2u);
    EXPECT_TRUE(Get<LineRenderer>("Laser").Enabled());
    // Point 1 is the far end of the beam, which rests on the node being mined.
    EXPECT_EQ(Get<LineRenderer>("Laser").GetPosition(1), Node("Node A").Node().Position());
    EXPECT_TRUE(Node("Node A").IsMiningIndicatorShown());

    std::vector<std::string> labels;
    int hits = 0;
    Collector().OnCollect.Subscribe(
        [&]
        {
            ++hits;
            // The wallets carry a TextLabel as well, so the object's name picks out the mining
            // label. Its text is read inside the event, because the pooled label is reused by the
            // next hit.
            for (TextLabel* label : m_Engine->GetScene().FindAll<TextLabel>())
                if (label->Object().Name() == "Label Text")
                    labels.push_back(label->Text());
        });

    // Three hits of 2, 2, 1 empty A (2 s each at power 5 against resistance 10); the beam moves to B.
    RunUntil([&] { return Node("Node A").IsDepleted(); });
    EXPECT_EQ(hits, 3);
    // Running out of one node with another in range raises a new enter and no exit.
    EXPECT_EQ(m_Events.back(), "enter Node B");
    EXPECT_FALSE(FindAny(m_Engine->GetScene(), "Node A Rock")->ActiveSelf());
    EXPECT_FALSE(Node("Node A").GetComponent<Collider>()->Enabled());
    // The beam is redrawn on the next frame, not at the moment the target changes.
    m_Engine->Frame(FRAME);
    EXPECT_EQ(Get<LineRenderer>("Laser").GetPosition(1), Node("Node B").Node().Position());

    RunUntil([&] { return Node("Node B").IsDepleted(); });
    // Three hits on A and two on B, 2 + 2 units.
    EXPECT_EQ(hits, 5);
    EXPECT_EQ(m_Events, (std::vector<std::string>{"enter Node A", "enter Node A", "enter Node B", "exit"}));
    m_Engine->Frame(FRAME);
    EXPECT_FALSE(Get<LineRenderer>("Laser").Enabled());
    EXPECT_FALSE(FindAny(m_Engine->GetScene(), "Muzzle")->ActiveSelf());

    // Inventory and saved keys.
    EXPECT_EQ(Store().GetFloat("Player_IRON_KEY"), 5.0f);
    EXPECT_EQ(Store().GetFloat("Player_GOLD_KEY"), 4.0f);
    EXPECT_EQ(Store().GetInt("Player_IRON_UNLOCKED_KEY"), 1);
    EXPECT_EQ(Store().GetInt("Player_GOLD_UNLOCKED_KEY"), 1);
    EXPECT_EQ(Store().GetInt("HAS_COLLECTED_FIRST_RESOURCE"), 1);
    // The fallback of -1 tells a stock saved as 0 from a key that was never written.
    EXPECT_EQ(Store().GetFloat("RESOURCE_1_KEY", -1.0f), 0.0f);
    EXPECT_EQ(Store().GetFloat("RESOURCE_2_KEY", -1.0f), 0.0f);
    // The wait is drawn from 120 to 600 seconds and has been running while B was mined. Two hits
    // take about 4 seconds, so even the shortest draw leaves about 116, above the lower bound.
    const float respawn = Store().GetFloat("RESOURCE_1_KEY_RESPAWN");
    EXPECT_GT(respawn, 110.0f);
    EXPECT_LE(respawn, 601.0f);

    // Labels, effects and the reports of each hit.
    EXPECT_EQ(labels, (std::vector<std::string>{"+2", "+2", "+1", "+2", "+2"}));
    EXPECT_EQ(CollectedReports(), (std::vector<std::string>{"IRON", "IRON", "IRON", "GOLD", "GOLD"}));
    EXPECT_EQ(static_cast<DesktopHaptics&>(m_Engine->Haptics()).PopCount(), 5);
    EXPECT_EQ(Get<ResourceMiningUIPool>("Mining Labels").CreatedCount(), 1u)
        << "each 1 s label is back in the queue before the next hit, 2 s later";
    EXPECT_EQ(Get<TextLabel>("Wallet IRON").Text(), "5");
    EXPECT_EQ(Get<TextLabel>("Wallet GOLD").Text(), "4");
    EXPECT_TRUE(FindAny(m_Engine->GetScene(), "Wallet GOLD")->ActiveSelf());
}

TEST_F(MiningSceneTest, ARestartKeepsStocksAmountsAndARunningCountdown)
{
    Launch();
    RunUntil([&] { return Node("Node A").IsDepleted(); });
    FindAny(m_Engine->GetScene(), "Node B")->Node().SetPosition({-1.5f, 0.0f, 0.0f});
    RunUntil([&] { return Node("Node B").Amount() < 4.0f; }); // one hit of B
    // The condition never holds, so exactly 60 frames run. That is half the time of a hit, which
    // leaves B at 2 units.
    RunUntil([] { return false; }, 60);                       // and a second of countdown
    const float savedCountdown = Node("Node A").CurrentTimeToRespawn();
    EXPECT_EQ(Store().GetFloat("RESOURCE_1_KEY_RESPAWN"), savedCountdown);

    // The scene is rebuilt from the setups and the move made during play is not carried over, so B
    // has to be placed in range here.
    m_B.Position = {-1.5f, 0.0f, 0.0f};
    // Launch does not clear the events, and those of the first run would satisfy the wait below at
    // once.
    m_Events.clear();
    Launch(); // the old engine flushes as it goes; the new one opens the same save
    EXPECT_EQ(Store().GetFloat("Player_IRON_KEY"), 5.0f);
    RunUntil([&] { return !m_Events.empty(); }, 5);
    EXPECT_EQ(Node("Node B").Amount(), 2.0f);
    EXPECT_TRUE(Node("Node A").IsDepleted());
    EXPECT_FALSE(FindAny(m_Engine->GetScene(), "Node A Rock")->ActiveSelf());
    // Two frames have run since the restart, one in Launch and one until B is entered. The
    // tolerance is far smaller than a frame, so time spent closed, or one extra frame, would show.
    EXPECT_NEAR(Node("Node A").CurrentTimeToRespawn(), savedCountdown - 2 * FRAME, 1e-3f);
    // The inventory is a data asset and not a scene object, so it is looked up through Assets().
    EXPECT_EQ(FindAny(m_Engine->GetScene(), "PlayerInventory"), nullptr);
    PlayerInventory& inventory = *m_Engine->Assets().Find<PlayerInventory>("PlayerInventory");
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::IRON).Amount(), 5.0f);
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::GOLD).Amount(), 2.0f);
    EXPECT_EQ(Get<TextLabel>("Wallet IRON").Text(), "5");
    EXPECT_TRUE(FindAny(m_Engine->GetScene(), "Wallet GOLD")->ActiveSelf()) << "the unlock is saved";
    EXPECT_EQ(m_Events, (std::vector<std::string>{"enter Node B"})) << "an empty node is not in range";
}
} // namespace

namespace
{
// The inventory outlives the wallet, so a subscription left behind would call into a destroyed
// component. The zero subscriber count at the end shows that the wallet's subscription went with
// it.
TEST_F(MiningSceneTest, AWalletDestroyedWhileSubscribedIsNotCalledWhenOreArrives)
{
    Launch();
    PlayerInventory& inventory = *m_Engine->Assets().Find<PlayerInventory>("PlayerInventory");
    m_Engine->GetScene().Destroy(*FindAny(m_Engine->GetScene(), "Wallet IRON"));
    m_Engine->Frame(FRAME);
    inventory.AddResource(ResourceType::IRON, 3.0f); // the inventory outlives every scene object
    m_Engine->Frame(FRAME);
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::IRON).Amount(), 3.0f);
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::IRON).OnAmountUpated.SubscriberCount(), 0u);
}
} // namespace
