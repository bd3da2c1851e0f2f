/*
 * These tests take one resource node through hits, depletion, saving and respawn, and check the
 * results on its model, animator, collider, events, log and saved values. A test may first write
 * saved values, then Load builds the scene around its node, subscribes to the node's events and
 * runs one frame, in which the node starts. After that the test calls the node directly and steps
 * the engine itself whenever time has to pass. The engine, its store, the event record and the log
 * capture are shared by the helpers and made anew for each test.
 */
#include "MiningScene.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "resources/CollectableResource.h"

#include <gtest/gtest.h>

namespace
{
// Nodes are driven by hand here: the astronaut's range is too small to reach them.
class CollectableResourceTest : public testing::Test
{
  protected:
    // Saved values must be in the store before this call, because the node reads them when it
    // starts in the frame run here. The subscriptions sit between loading and that frame so that
    // m_Order also holds whatever the start itself raises.
    CollectableResource& Load(NodeSetup setup)
    {
        AddMiningAssets(*m_Engine);
        m_Engine->LoadScene(MiningScene({setup}, 0.1f), "nodes.json");
        // Node, Rock, Mesh and Shakes look objects up by this name, so it has to be set before the
        // first of them is used.
        m_Name = setup.Name;
        CollectableResource& node = Node();
        node.OnDepleted.Subscribe([this](CollectableResource*) { m_Order.push_back("depleted"); });
        node.OnBaseDepleted.Subscribe([this](CollectableBase*) { m_Order.push_back("base depleted"); });
        node.OnStateChanged.Subscribe([this](CollectableResource*) { m_Order.push_back("stage"); });
        m_Engine->Frame(FRAME);
        return node;
    }
    CollectableResource& Node()
    {
        return *FindAny(m_Engine->GetScene(), m_Name)->GetComponent<CollectableResource>();
    }
    // FindAny also returns inactive objects, which matters here because a depleted node hides its
    // rock and the tests still inspect it.
    SceneObject& Rock() { return *FindAny(m_Engine->GetScene(), m_Name + " Rock"); }
    std::string Mesh() { return Rock().GetComponent<MeshRenderer>()->GetMesh().Name(); }
    // The count is a running total since the scene was loaded, so a test compares it with the sum
    // of all shakes so far.
    int Shakes() { return Rock().GetComponent<Animator>()->TriggerCount("Shake"); }
    PreferenceStore& Store() { return m_Engine->Store(); }

    // Made with the fixture, not in Load, so a test can fill the store beforehand.
    std::unique_ptr<Engine> m_Engine = MakeEngine();
    std::string m_Name;
    std::vector<std::string> m_Order;
    LogCapture m_Log;
};

TEST_F(CollectableResourceTest, AFreshNodeSavesItsFullStockWhenItStarts)
{
    CollectableResource& node = Load({"Rock", 4, "NICKEL", {9, 0, 9}, 10.0f});
    // The fallback of -1 tells a missing key apart from a saved zero.
    EXPECT_EQ(Store().GetFloat("RESOURCE_4_KEY", -1.0f), 10.0f);
    EXPECT_EQ(node.Amount(), 10.0f);
    EXPECT_EQ(Mesh(), "Node_NICKEL_3");
    EXPECT_EQ(Shakes(), 0) << "the start picks the stage already shown";
    EXPECT_FALSE(node.IsMiningIndicatorShown());
    EXPECT_TRUE(m_Order.empty());
}

TEST_F(CollectableResourceTest, StagesShrinkWithTheStockAndShakeOnEachChange)
{
    CollectableResource& node = Load({"Rock", 1, "IRON", {9, 0, 9}, 10.0f});
    // Five hits of 2 take the stock 10, 8, 6, 4, 2, 0. The model is at stage 2 with 8 left and at
    // stage 1 with 4 left, then stays there down to zero, so there are two shakes for five hits.
    node.TryToCollectResource(2);
    EXPECT_EQ(Mesh(), "Node_IRON_2");
    EXPECT_EQ(Shakes(), 1);
    node.TryToCollectResource(2);
    node.TryToCollectResource(2);
    EXPECT_EQ(Mesh(), "Node_IRON_1");
    EXPECT_EQ(Shakes(), 2);
    node.TryToCollectResource(2);
    node.TryToCollectResource(2);
    EXPECT_EQ(Mesh(), "Node_IRON_1");
    EXPECT_EQ(Shakes(), 2);
    EXPECT_EQ(m_Order, (std::vector<std::string>{"stage", "stage", "depleted", "base depleted"}));
}

TEST_F(CollectableResourceTest, TheLastHitTakesWhatIsLeftAndDepletesBeforeItsEffects)
{
    CollectableResource& node = Load({"Rock", 3, "GOLD", {9, 0, 9}, 3.0f});
    // The handler runs inside the hit, which lets it see the log as it stands at the moment of
    // depletion.
    const Connection check = node.OnDepleted.Subscribe(
        [this](CollectableResource*)
        { EXPECT_FALSE(m_Log.Contains("[Analytics] ResourceCollected:GOLD")) << "depletion comes first"; });
    // The hit asks for 5 but gets the 3 in stock; the return value is the amount really taken.
    EXPECT_EQ(node.TryToCollectResource(5), 3.0f);
    // The later hit on the empty node raises depletion again, when the log already holds the
    // analytics line, so this check would fail if it were still subscribed.
    node.OnDepleted.Unsubscribe(check);
    EXPECT_TRUE(node.IsDepleted());
    EXPECT_EQ(Store().GetFloat("RESOURCE_3_KEY", -1.0f), 0.0f);
    EXPECT_FALSE(Rock().ActiveSelf());
    EXPECT_FALSE(node.GetComponent<Collider>()->Enabled());
    EXPECT_TRUE(m_Log.Contains("[Analytics] ResourceCollected:GOLD"));
    // A hit on an empty node takes nothing and raises the depletion again.
    m_Order.clear();
    EXPECT_EQ(node.TryToCollectResource(5), 0.0f);
    EXPECT_EQ(m_Order, (std::vector<std::string>{"depleted", "base depleted"}));
}

TEST_F(CollectableResourceTest, ANodeSavedEmptyStartsHiddenAndResumesItsCountdown)
{
    // A saved stock of zero wins over the authored 10, and the saved 250 seconds is used in place
    // of a newly drawn delay.
    Store().SetFloat("RESOURCE_5_KEY", 0.0f);
    Store().SetFloat("RESOURCE_5_KEY_RESPAWN", 250.0f);
    CollectableResource& node = Load({"Rock", 5, "PLATINUM", {9, 0, 9}, 10.0f, 10.0f, true});
    // Depleted by the saved stock, then the empty stage replaces the authored full model.
    EXPECT_EQ(m_Order, (std::vector<std::string>{"depleted", "base depleted", "stage"}));
    EXPECT_EQ(Mesh(), "Node_PLATINUM_1");
    EXPECT_FALSE(Rock().ActiveSelf());
    EXPECT_FALSE(node.GetComponent<Collider>()->Enabled());
    // Load has already run one frame, so the countdown is one frame below 250, and the store
    // follows it.
    EXPECT_FLOAT_EQ(node.CurrentTimeToRespawn(), 250.0f - FRAME);
    EXPECT_FLOAT_EQ(Store().GetFloat("RESOURCE_5_KEY_RESPAWN"), 250.0f - FRAME);
}

TEST_F(CollectableResourceTest, DrawnDelaysLieWithinTheBoundsPlusOne)
{
    // The delay is random, so many seeds are tried. With bounds of 120 and 600 it may reach 601.
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        // Assignment alone would build the new engine while the old one still lived. Each new
        // engine also brings an empty store, so no delay carries over from the previous seed.
        m_Engine.reset();
        m_Engine = MakeEngine(nullptr, seed);
        CollectableResource& node = Load({"Rock", 6, "IRON", {9, 0, 9}, 10.0f, 10.0f, true, 120.0f, 600.0f});
        EXPECT_GE(node.CurrentTimeToRespawn(), 120.0f);
        EXPECT_LE(node.CurrentTimeToRespawn(), 601.0f);
        EXPECT_FALSE(Store().HasKey("RESOURCE_6_KEY_RESPAWN")) << "a stocked node does not save a countdown";
    }
}

TEST_F(CollectableResourceTest, RespawnRefillsAfterTheCountdownAndDrawsAFreshDelay)
{
    // Both bounds are 1, so the delay lies between 1 and 2 seconds, about 60 to 120 frames. The
    // limit of 200 frames ends the loop if the node never respawns.
    CollectableResource& node = Load({"Rock", 7, "IRON", {9, 0, 9}, 10.0f, 10.0f, true, 1.0f, 1.0f});
    const float firstDelay = node.CurrentTimeToRespawn();
    ASSERT_GE(firstDelay, 1.0f);
    ASSERT_LE(firstDelay, 2.0f);
    node.TryToCollectResource(10);
    m_Order.clear();
    int frames = 0;
    while (node.IsDepleted() && frames < 200)
    {
        m_Engine->Frame(FRAME);
        ++frames;
    }
    EXPECT_NEAR(frames * FRAME, firstDelay, 2 * FRAME);
    EXPECT_EQ(node.Amount(), 10.0f);
    EXPECT_EQ(Store().GetFloat("RESOURCE_7_KEY"), 10.0f);
    EXPECT_TRUE(Rock().ActiveSelf());
    EXPECT_TRUE(node.GetComponent<Collider>()->Enabled());
    EXPECT_GE(node.CurrentTimeToRespawn(), 1.0f);
    // This is the delay for the next depletion, drawn and saved at the moment of the respawn.
    EXPECT_EQ(Store().GetFloat("RESOURCE_7_KEY_RESPAWN"), node.CurrentTimeToRespawn());
    // The model was chosen while still empty; the full stock shows from the next hit on.
    EXPECT_EQ(Mesh(), "Node_IRON_1");
    // This hit leaves 8 of 10, which moves the model up from stage 1 to stage 2.
    node.TryToCollectResource(2);
    EXPECT_EQ(Mesh(), "Node_IRON_2");
}

TEST_F(CollectableResourceTest, AStockedNodeKeepsTheDelayItsLastRespawnSaved)
{
    // As a restart after a respawn finds it: full stock, and the delay that respawn drew.
    Store().SetFloat("RESOURCE_7_KEY", 10.0f);
    Store().SetFloat("RESOURCE_7_KEY_RESPAWN", 3.0f);
    // The bounds of 100 make a fresh draw easy to tell from the saved 3 seconds: 3 seconds is
    // about 180 frames, while a fresh draw would run into the limit of 400 and miss the expected
    // time.
    CollectableResource& node = Load({"Rock", 7, "IRON", {9, 0, 9}, 10.0f, 10.0f, true, 100.0f, 100.0f});
    EXPECT_FLOAT_EQ(node.CurrentTimeToRespawn(), 3.0f) << "a stocked node does not count down";
    node.TryToCollectResource(10);
    int frames = 0;
    while (node.IsDepleted() && frames < 400)
    {
        m_Engine->Frame(FRAME);
        ++frames;
    }
    EXPECT_NEAR(frames * FRAME, 3.0f, 2 * FRAME) << "neither zero nor a fresh draw";
    EXPECT_GE(Store().GetFloat("RESOURCE_7_KEY_RESPAWN"), 100.0f) << "the respawn saved the next delay";
}

TEST_F(CollectableResourceTest, TwoNodesWithOneIdAreReported)
{
    AddMiningAssets(*m_Engine);
    // The scene is loaded directly because Load takes a single node. No frame is run, so the clash
    // has to be reported during loading.
    m_Engine->LoadScene(
        MiningScene({{"First", 9, "IRON", {9, 0, 9}}, {"Second", 9, "GOLD", {19, 0, 9}}}, 0.1f),
        "nodes.json");
    EXPECT_EQ(m_Log.Count(
                  "CollectableResource 'Second' has m_ID 9, like another node of the scene; give every node "
                  "its own m_ID in the scene file"),
              1);
    // A new scene with the same ids is not a clash with the old one.
    m_Log.Clear();
    m_Engine->LoadScene(MiningScene({{"Third", 9, "IRON", {9, 0, 9}}}, 0.1f), "nodes.json");
    EXPECT_TRUE(m_Log.Texts(LogLevel::Error).empty());
}

TEST_F(CollectableResourceTest, TheIndicatorShowsProgressWhileMined)
{
    CollectableResource& node = Load({"Rock", 8, "IRON", {9, 0, 9}});
    Image& fill = *FindAny(m_Engine->GetScene(), "Rock Fill")->GetComponent<Image>();
    node.Mine(0.25f);
    EXPECT_TRUE(FindAny(m_Engine->GetScene(), "Rock Indicator")->ActiveSelf());
    EXPECT_TRUE(fill.Enabled());
    EXPECT_EQ(fill.fillAmount, 0.25f);
    // Stopping hides the bar although the node still has stock.
    node.StopMine();
    EXPECT_FALSE(FindAny(m_Engine->GetScene(), "Rock Indicator")->ActiveSelf());
    EXPECT_FALSE(fill.Enabled());

    // Mined out while its bar shows: the bar goes with the rock.
    node.Mine(0.9f);
    // StopMine is not called this time, so it is the depletion that has to hide the bar.
    while (node.Amount() > 0.0f)
        node.TryToCollectResource(2.0f);
    EXPECT_FALSE(FindAny(m_Engine->GetScene(), "Rock Indicator")->ActiveSelf());
    EXPECT_FALSE(node.IsMiningIndicatorShown());
}
} // namespace
