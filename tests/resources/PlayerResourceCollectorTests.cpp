/*
 * Checks how a collector lists nodes, mines the first one over time and passes the yield on, by
 * handing it enter and leave calls and then running frames. Load must run before anything that
 * looks into the scene, since it loads the scene, fills m_Collector and attaches the listeners
 * that write to m_Events. The tests then compare that log with the nodes' stock, the
 * PlayerInventory asset and the laser. Where the order of effects matters, a listener checks the
 * state from inside the callback, because after the frame every order would look the same.
 */
#include "MiningScene.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneObject.h"
#include "resources/CollectableResource.h"
#include "resources/PlayerResourceCollector.h"

#include <gtest/gtest.h>

namespace
{
// The collector's own range is too small to reach the nodes: the tests hand it enter and leave reports.
class PlayerResourceCollectorTest : public testing::Test
{
  protected:
    // The assets go in before the scene is loaded, and the listeners are attached before the first
    // frame, so whatever that frame raises is already logged.
    void Load(std::vector<NodeSetup> nodes, MiningAssets assets = {})
    {
        AddMiningAssets(*m_Engine, assets);
        m_Engine->LoadScene(MiningScene(nodes, 0.1f), "collector.json");
        m_Collector = FindAny(m_Engine->GetScene(), "Mining Range")->GetComponent<PlayerResourceCollector>();
        // Logs the node being mined, which need not be the one that has just entered: with A
        // listed, entering B logs "enter A" again. There must be a current node whenever this
        // event is raised, as the result is dereferenced.
        m_Collector->OnResourceAreaEnter.Subscribe(
            [this](PlayerResourceCollector* c)
            { m_Events.push_back("enter " + c->CurrentResourceCollecting()->Object().Name()); });
        m_Collector->OnResourceAreaExit.Subscribe([this](PlayerResourceCollector*)
                                                  { m_Events.push_back("exit"); });
        m_Engine->Frame(FRAME);
    }
    static NodeSetup At(std::string name, int id, std::string kind, float amount = 10.0f)
    {
        // The id also places the node, so different ids keep nodes apart: 1 stands at x = 25, 2 at
        // x = 30 and 3 at x = 35.
        return {std::move(name), id, std::move(kind), {20.0f + 5.0f * id, 0.0f, 20.0f}, amount};
    }
    CollectableResource& Node(const std::string& name)
    {
        return *FindAny(m_Engine->GetScene(), name)->GetComponent<CollectableResource>();
    }
    // Calls the handler directly with the node's collider, so the entry takes effect at once,
    // without a frame in between.
    void Enter(const std::string& name) { m_Collector->OnTriggerEnter(*Node(name).GetComponent<Collider>()); }
    void Leave(const std::string& name) { m_Collector->OnTriggerExit(*Node(name).GetComponent<Collider>()); }
    PlayerInventory& Inventory() { return *m_Engine->Assets().Find<PlayerInventory>("PlayerInventory"); }
    LineRenderer& Laser() { return *FindAny(m_Engine->GetScene(), "Laser")->GetComponent<LineRenderer>(); }
    void Frames(int n) { RunFrames(*m_Engine, n); }

    std::unique_ptr<Engine> m_Engine = MakeEngine();
    // Borrowed from the loaded scene and null until Load has run.
    PlayerResourceCollector* m_Collector = nullptr;
    std::vector<std::string> m_Events;
};

TEST_F(PlayerResourceCollectorTest, AHitCompletesOnceMoreThanItsTimeHasPassed)
{
    Load({At("A", 1, "IRON")}); // resistance 10, power 5: 2 s per hit
    Enter("A");
    int hits = 0;
    m_Collector->OnCollect.Subscribe([&] { ++hits; });
    float accumulated = 0.0f;
    int frames = 0;
    // The frame limit ends the loop if no hit ever comes; the checks below then fail instead of
    // the test hanging.
    while (hits == 0 && frames < 200)
    {
        m_Engine->Frame(FRAME);
        accumulated += FRAME;
        ++frames;
        // The frame that completes the hit also sets the time back to zero, so progress is
        // compared on the frames before it.
        if (hits == 0)
        {
            // CollectionRate holds the seconds spent on the current hit, so dividing by the 2 s a
            // hit takes gives the share done: 0.5 s reads as 0.25.
            EXPECT_FLOAT_EQ(Node("A").MiningProgress(), m_Collector->CollectionRate() / 2.0f);
        }
    }
    // Together these two bounds pin the hit to the first frame on which the sum exceeds 2 s: one
    // frame earlier it was still at most 2 s. The small margin allows for rounding in the repeated
    // float additions.
    EXPECT_GT(accumulated, 2.0f);
    EXPECT_LE(accumulated - FRAME, 2.0f + 1e-5f);
    EXPECT_EQ(m_Collector->CollectionRate(), 0.0f) << "surplus time is dropped";
    // One hit moves 2 units: the stock goes from 10 to 8 and the inventory from 0 to 2. As the
    // node still has stock, it stays the target and the beam stays on.
    EXPECT_EQ(Node("A").Amount(), 8.0f);
    EXPECT_EQ(Inventory().GetResourceAmount(ResourceType::IRON).Amount(), 2.0f);
    EXPECT_TRUE(Laser().Enabled());
    EXPECT_TRUE(FindAny(m_Engine->GetScene(), "Muzzle")->ActiveSelf());
}

// Pins the whole chain of one emptying hit. The node leaves the list first, which logs "exit"
// because it was the only one, then it reports itself depleted, then the inventory raises its
// events, and OnCollect comes last.
TEST_F(PlayerResourceCollectorTest, TheLastHitLeavesTheNodeBeforeTheInventoryHearsOfIt)
{
    LogCapture capture;
    Load({At("A", 1, "IRON", 2.0f)}); // one hit of 2 empties it
    Enter("A");
    Node("A").OnBaseDepleted.Subscribe([this](CollectableBase*) { m_Events.push_back("base depleted"); });
    ResourceAmount& iron = Inventory().GetResourceAmount(ResourceType::IRON);
    iron.OnUnlocked.Subscribe([this] { m_Events.push_back("unlocked"); });
    iron.OnAmountUpated.Subscribe(
        [&]
        {
            m_Events.push_back("amount");
            EXPECT_TRUE(capture.Contains("[Analytics] ResourceCollected:IRON"))
                << "the node's hit is done first";
        });
    Inventory().OnResourcesUpdated.Subscribe([this] { m_Events.push_back("inventory"); });
    m_Collector->OnCollect.Subscribe(
        [this]
        {
            // A listener of OnCollect must find the collector already settled, with the node gone
            // from the list and the time reset.
            m_Events.push_back("collect");
            EXPECT_TRUE(m_Collector->ResourcesInRange().empty());
            EXPECT_EQ(m_Collector->CollectionRate(), 0.0f);
        });
    Frames(130);
    EXPECT_EQ(m_Events, (std::vector<std::string>{"enter A", "exit", "base depleted", "unlocked", "amount",
                                                  "inventory", "collect"}));
    EXPECT_EQ(iron.Amount(), 2.0f);
}

// The first node listed is the target. When it leaves while another is listed, the next one is
// announced as entered and no exit is raised.
TEST_F(PlayerResourceCollectorTest, LeavingTheFirstOfTwoCarriesTheTimeOverToTheSecond)
{
    Load({At("A", 1, "IRON"), At("B", 2, "GOLD")});
    Enter("A");
    Enter("B");
    // About one second at 60 frames a second, half of a 2 s hit, so no hit has reset the time that
    // is to be carried over.
    Frames(60);
    const float carried = m_Collector->CollectionRate();
    Leave("A");
    EXPECT_FALSE(Node("A").IsMiningIndicatorShown());
    EXPECT_EQ(m_Events, (std::vector<std::string>{"enter A", "enter A", "enter B"}));
    EXPECT_EQ(m_Collector->CollectionRate(), carried);
    Frames(1);
    // The carried second counts for B: one frame later its progress is just over a half, where a
    // fresh start would give almost nothing.
    EXPECT_FLOAT_EQ(Node("B").MiningProgress(), (carried + FRAME) / 2.0f);
    EXPECT_EQ(Laser().GetPosition(1), Node("B").Node().Position());
}

TEST_F(PlayerResourceCollectorTest, AKindAtItsCapIsNeitherListedNorLeft)
{
    Load({At("A", 1, "IRON"), At("B", 2, "GOLD")}, {.MaxIndividual = 4.0f});
    // Brings iron exactly to its cap of 4, which is enough for the entry of A to be ignored: no
    // event, no beam.
    Inventory().AddResource(ResourceType::IRON, 4);
    Enter("A");
    Frames(3);
    EXPECT_TRUE(m_Events.empty());
    EXPECT_FALSE(Laser().Enabled());
    EXPECT_FALSE(Inventory().HasCollectedFirstResource()) << "a capped inventory never sets it";

    // A node whose kind fills up while mined stays the target until it is emptied.
    Enter("B");
    // Gold reaches its cap after B was listed. From then on the report that B was left is ignored
    // too, so B remains the target.
    Inventory().AddResource(ResourceType::GOLD, 4);
    Leave("B");
    EXPECT_EQ(m_Collector->CurrentResourceCollecting(), &Node("B"));
    int hits = 0;
    m_Collector->OnCollect.Subscribe([&] { ++hits; });
    // 200 frames are about 3.3 s, enough for one 2 s hit but not for two. That hit adds 2 to the 4
    // already held, which gives 6 despite the cap of 4.
    Frames(200);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(Inventory().GetResourceAmount(ResourceType::GOLD).Amount(), 6.0f) << "hits ignore the caps";
}

// Switching off pauses the mining and does not reset it: the listed node and the seconds already
// spent on it are kept, while a node entering meanwhile is not added.
TEST_F(PlayerResourceCollectorTest, CollectionOffIgnoresEntriesButKeepsTheListAndItsTime)
{
    Load({At("A", 1, "IRON"), At("B", 2, "GOLD")});
    Enter("A");
    Frames(30);
    const float progress = m_Collector->CollectionRate();
    m_Collector->SwitchCanCollectTo(false);
    Enter("B");
    Frames(30);
    EXPECT_EQ(m_Collector->ResourcesInRange().size(), 1u);
    EXPECT_FALSE(Laser().Enabled());
    EXPECT_FALSE(FindAny(m_Engine->GetScene(), "Muzzle")->ActiveSelf());
    EXPECT_EQ(m_Collector->CollectionRate(), progress);
    m_Collector->SwitchCanCollectTo(true);
    Frames(1);
    EXPECT_TRUE(Laser().Enabled());
    // One frame after switching on, the time is the old value plus that single frame, so the 30
    // frames spent switched off did not count.
    EXPECT_FLOAT_EQ(m_Collector->CollectionRate(), progress + FRAME);
    // Leaving still works while collection is off.
    m_Collector->SwitchCanCollectTo(false);
    Leave("A");
    EXPECT_TRUE(m_Collector->ResourcesInRange().empty());
}

TEST_F(PlayerResourceCollectorTest, LeavingEverythingReannouncesAfterEachLeave)
{
    Load({At("A", 1, "IRON"), At("B", 2, "GOLD"), At("C", 3, "NICKEL")});
    Enter("A");
    Enter("B");
    Enter("C");
    // Drops the three entries logged so far, so the comparison below sees the removals alone.
    m_Events.clear();
    m_Collector->RemoveAllResourcesInRange();
    // The nodes leave from the front. Without A the target is B, without B it is C, and without C
    // the list is empty, so three removals give two "enter" and one "exit".
    EXPECT_EQ(m_Events, (std::vector<std::string>{"enter B", "enter C", "exit"}));
    EXPECT_TRUE(m_Collector->ResourcesInRange().empty());
    EXPECT_TRUE(Inventory().HasCollectedFirstResource())
        << "every entry and exit asks the uncapped inventory";
}

TEST_F(PlayerResourceCollectorTest, BoardingTheShuttleLeavesTheNodesBeforeTheAstronautIsAboard)
{
    Load({At("A", 1, "IRON")});
    Enter("A");
    Player& player = *FindAny(m_Engine->GetScene(), "Astronaut")->GetComponent<Player>();
    // Takes the player's own flag at the moment of each exit. A single false means there was one
    // exit, and that it came before the player counted as aboard.
    std::vector<bool> aboardAtExit;
    m_Collector->OnResourceAreaExit.Subscribe([&](PlayerResourceCollector*)
                                              { aboardAtExit.push_back(player.IsInsideShuttle()); });
    player.OnShuttleEnter.Raise();
    EXPECT_EQ(aboardAtExit, (std::vector<bool>{false}));
    EXPECT_TRUE(player.IsInsideShuttle());
    EXPECT_TRUE(m_Collector->ResourcesInRange().empty());
}

TEST_F(PlayerResourceCollectorTest, FractionalYieldsAreAddedAsTheyAre)
{
    Load({At("A", 1, "IRON")}, {.AmountPerMining = 0.5f});
    Enter("A");
    std::string label;
    m_Collector->OnCollect.Subscribe(
        [&]
        {
            // Runs while OnCollect is being raised, so the label must already carry its text by
            // then.
            for (TextLabel* text : m_Engine->GetScene().FindAll<TextLabel>())
                if (text->Object().Name() == "Label Text")
                    label = text->Text();
        });
    Frames(130);
    EXPECT_EQ(label, "+0.5");
    EXPECT_EQ(Inventory().GetResourceAmount(ResourceType::IRON).Amount(), 0.5f);
}

TEST_F(PlayerResourceCollectorTest, TheMiningUpgradeRaisesPowerAndWidensTheBeam)
{
    Load({At("A", 1, "IRON")});
    m_Engine->Assets().Find<UpgradeData>("MiningUpgrade")->Upgrade(); // power 5 + 5: 1 s per hit
    Enter("A");
    int hits = 0;
    m_Collector->OnCollect.Subscribe([&] { ++hits; });
    // Each hit needs more than 1 s and drops the surplus, so it takes up to 61 frames at 60 a
    // second. Two are done by frame 122, and a third is far off at 125.
    Frames(125);
    EXPECT_EQ(hits, 2);
    EXPECT_FLOAT_EQ(Laser().StartWidth(), 0.2f);
}

TEST_F(PlayerResourceCollectorTest, InitialisesThePlayerInventoryWhenCreated)
{
    // Saved before Load, because the amounts are read when the inventory is initialised. The key
    // is made of the inventory's ID, "Player", and the kind.
    m_Engine->Store().SetFloat("Player_NICKEL_KEY", 12.0f);
    Load({});
    EXPECT_EQ(Inventory().ID(), "Player");
    EXPECT_EQ(Inventory().GetResourceAmount(ResourceType::NICKEL).Amount(), 12.0f);
}
} // namespace

namespace
{
// A node destroyed while listed ends its overlap with no exit report; the collector must not mine it
// (or read it) afterwards, and hears once that the range emptied.
TEST_F(PlayerResourceCollectorTest, ANodeDestroyedInRangeIsDroppedWithoutBeingRead)
{
    Load({At("A", 1, "IRON"), At("B", 2, "IRON")});
    Enter("A");
    Enter("B");
    m_Engine->GetScene().Destroy(Node("A").Object());
    Frames(2);
    ASSERT_EQ(m_Collector->ResourcesInRange().size(), 1u);
    EXPECT_EQ(m_Collector->CurrentResourceCollecting(), &Node("B")) << "the beam moves on to the next node";

    // Clears the earlier entries, so that the three frames below show "exit" being raised once and
    // not again on each frame with an empty list.
    m_Events.clear();
    m_Engine->GetScene().Destroy(Node("B").Object());
    Frames(3);
    EXPECT_TRUE(m_Collector->ResourcesInRange().empty());
    EXPECT_EQ(m_Events, std::vector<std::string>{"exit"});
    EXPECT_FALSE(Laser().Enabled());
}
} // namespace

// The first-resource flag opens the upgrade zone; with carry caps, entering a node does not set it, so
// the first unit actually mined does, and an empty node's hit does not count.
TEST_F(PlayerResourceCollectorTest, WithCapsTheFirstMinedUnitSetsTheFirstResourceFlag)
{
    Load({At("A", 1, "IRON"), At("Empty", 2, "GOLD", 0.0f)}, {.MaxIndividual = 50.0f, .MaxTotal = 80.0f});
    Enter("Empty");
    // Longer than the 2 s of a hit, so a hit on the empty node has had time to complete before the
    // flag is checked.
    Frames(200);
    EXPECT_FALSE(Inventory().HasCollectedFirstResource()) << "nothing has arrived yet";
    // The empty node has to leave first: as the first one listed it would remain the target, and A
    // would not be mined.
    Leave("Empty");
    Enter("A");
    bool setBeforeTheInventoryHeard = false;
    // Reads the flag inside the inventory's event, so the test fails if the flag is set only after
    // listeners have been told.
    Inventory().OnResourcesUpdated.Subscribe(
        [&] { setBeforeTheInventoryHeard = Inventory().HasCollectedFirstResource(); });
    Frames(130); // one hit of 2 s
    EXPECT_EQ(Inventory().GetResourceAmount(ResourceType::IRON).Amount(), 2.0f);
    EXPECT_TRUE(setBeforeTheInventoryHeard);
    EXPECT_EQ(m_Engine->Store().GetInt("HAS_COLLECTED_FIRST_RESOURCE"), 1);
}
