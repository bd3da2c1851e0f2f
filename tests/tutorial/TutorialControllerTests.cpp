// The tutorial's step machine in a small scene: the astronaut (with oxygen, life and a mover), a short
// story, the machine's stash area, two doors, three listed nodes, the ship with an interior volume, the
// guide line, the exit signs and the oxygen display. Analytics are read from the log, in order.

#include "../ship/ShipScene.h"

#include "control/CharacterIOMovement.h"
#include "platform/render/LineRenderer.h"
#include "player/PlayerLife.h"
#include "player/PlayerOxygen.h"
#include "resources/CollectableResource.h"
#include "ship/SpaceshipDoor.h"
#include "ship/StashArea.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialStoryTelling.h"

#include <gmock/gmock.h>

namespace
{
using Reports = std::vector<std::string>;

// The order counts: the guide line goes to the first node left in this list, and the scene numbers
// the nodes from 11 by their index. Node A is therefore saved as RESOURCE_11_KEY and Node C as
// RESOURCE_13_KEY.
const std::vector<std::string> NODES = {"Node A", "Node B", "Node C"};
const glm::vec3 MACHINE_AT{10.0f, 0.0f, 0.0f};
const glm::vec3 INSIDE_SHIP{0.0f, 0.0f, 40.0f};

std::string Started(const std::string& step)
{
    return "Tutorial Started (" + step + ")";
}
std::string Finished(const std::string& step)
{
    return "Tutorial Finish (" + step + ")";
}
std::string Failed(const std::string& step)
{
    return "Tutorial Failed (" + step + ")";
}

nlohmann::json TutorialScene()
{
    std::vector<nlohmann::json> objects;
    // In these JSON literals a list made up only of key and value pairs becomes an object, so an
    // array holding one object needs a further pair of braces, as components and m_Story have
    // here.
    objects.push_back({{"name", "Story"},
                       {"components",
                        {{{"type", "TutorialStoryTelling"},
                          {"m_Story", {{{"m_Message", "Mayday"}, {"m_Duration", 0.5}, {"m_Instant", true}}}},
                          {"m_Content", "Story Panel"},
                          {"m_Label", "Story Panel"},
                          {"m_CanvasGroup", "Story Panel"}}}},
                       {"children",
                        {{{"name", "Story Panel"},
                          {"active", false},
                          {"components", {{{"type", "CanvasGroup"}}, {{"type", "TextLabel"}}}}}}}});
    objects.push_back(StashObject({.Name = "Machine Stash", .Id = 1, .Position = MACHINE_AT}));
    for (const char* door : {"Door 1", "Door 2"})
        objects.push_back({{"name", door},
                           {"position", {0, 0, 34}},
                           {"components",
                            {{{"type", "SpaceshipDoor"}},
                             {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 1, 1}}}}}});
    for (size_t i = 0; i < NODES.size(); ++i)
        objects.push_back(NodeObject({.Name = NODES[i],
                                      .Id = 11 + static_cast<int>(i),
                                      .Position = {-10.0f, 0.0f, 5.0f * static_cast<float>(i + 1)},
                                      .Amount = 4.0f}));
    objects.push_back(Interior("Ship Interior", 0.0f));
    objects.push_back({{"name", "Guide Line"}, {"components", {{{"type", "LineRenderer"}}}}});
    objects.push_back({{"name", "Exit Signs"}});
    objects.push_back({{"name", "Oxygen Bar"}});
    objects.push_back(
        {{"name", "Movement Hint"}, {"components", {{{"type", "CharacterIOMovementTutorial"}}}}});
    // The controller's references are given as object names, so renaming an object above means
    // changing its name here and in the tests that look it up.
    objects.push_back({{"name", "Tutorial"},
                       {"components",
                        {{{"type", "TutorialController"},
                          {"m_Arrow", "Guide Line"},
                          {"m_StoryTelling", "Story"},
                          {"m_MachineStashArea", "Machine Stash"},
                          {"m_PlayerOxygenUI", "Oxygen Bar"},
                          {"m_Doors", {"Door 1", "Door 2"}},
                          {"m_ExitSigns", "Exit Signs"},
                          {"m_ResourcesToMine", NODES},
                          {"m_StashAreaDropPlace", "Machine Stash Drop"}}}}});
    nlohmann::json scene = ShipScene(objects);
    // The astronaut comes ready-made from ShipScene, so its extra parts are patched in afterwards.
    // The player fields name the astronaut itself, because oxygen, life and the mover sit on the
    // same object.
    for (auto& o : scene["objects"])
        if (o["name"] == "Astronaut")
        {
            // This is a reference into the components array. The fields are written before the
            // push_back calls, which can move the array's elements and leave the reference
            // dangling.
            nlohmann::json& player = o["components"][0];
            player["m_PlayerOxygen"] = "Astronaut";
            player["m_PlayerLife"] = "Astronaut";
            player["m_CharacterIOMovement"] = "Astronaut";
            o["components"].push_back({{"type", "PlayerOxygen"}});
            o["components"].push_back({{"type", "PlayerLife"}});
            o["components"].push_back({{"type", "CharacterIOMovement"}, {"m_Model", "Astronaut"}});
        }
    return scene;
}

class TutorialControllerTest : public ShipSceneTest
{
  protected:
    void SetUp() override
    {
        ShipSceneTest::SetUp();
        // The scene names its components by type text, so the types have to be registered before
        // LaunchTutorial loads it.
        RegisterShipTestTypes();
    }

    // A new save holding these flags (and whatever `seed` writes), then the tutorial scene over it.
    void LaunchTutorial(const std::vector<std::string>& storedFlags = {},
                        const std::function<void(PreferenceStore&)>& seed = {})
    {
        // The engine goes first, so that the save is no longer in use by it when the folder is
        // deleted.
        m_Engine.reset();
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        // A launch with no objects gives access to the store while no tutorial component exists
        // that could read or change it. The flags can then be in place before the real scene
        // starts.
        Launch({{"objects", nlohmann::json::array()}});
        for (const std::string& key : storedFlags)
            Store().SetInt(key, 1);
        if (seed)
            seed(Store());
        // Written out before the second launch, which replaces this engine and has to find the
        // values in the save.
        Store().Flush();
        Launch(TutorialScene());
        // One frame lets the components start, so the reports of the opening step can be read as
        // soon as this returns.
        Frames(1);
    }

    // The tutorial's analytics lines since the last call, in order.
    Reports TakeReports()
    {
        Reports reports;
        for (const LogLine& line : m_Log.Lines())
            if (line.Text.starts_with("[Analytics] Tutorial"))
                reports.push_back(line.Text.substr(std::string("[Analytics] ").size()));
        // Clears the whole log, not just the tutorial lines, so each call returns only what came
        // after the one before. Tests also call it for this effect alone, to drop reports they do
        // not check.
        m_Log.Clear();
        return reports;
    }

    LineRenderer& Line() { return Get<LineRenderer>("Guide Line"); }
    bool LineShown() { return Object("Guide Line").ActiveSelf(); }
    // The line runs from the astronaut to the named object (positions as of the last frame).
    void ExpectLineTo(const std::string& target)
    {
        // A failed ASSERT leaves only this helper and the calling test goes on. The two ASSERTs
        // keep the position checks from running on a hidden line or one without its two points.
        ASSERT_TRUE(LineShown()) << target;
        ASSERT_EQ(Line().PositionCount(), 2);
        EXPECT_EQ(Line().GetPosition(0), Object("Astronaut").Node().Position()) << target;
        EXPECT_EQ(Line().GetPosition(1), Object(target).Node().Position()) << target;
    }
    bool DoorsLocked()
    {
        // True only when both doors are locked; false means that at least one is open.
        return Get<SpaceshipDoor>("Door 1").IsLocked() && Get<SpaceshipDoor>("Door 2").IsLocked();
    }
    bool Shown(const std::string& name) { return Object(name).ActiveSelf(); }
    void Deplete(const std::string& node)
    {
        CollectableResource& r = Get<CollectableResource>(node);
        // Asks for all that is left in one call, so the depletion and the tutorial's answer to it
        // happen before this returns. Tests read the reports without running a frame in between.
        r.TryToCollectResource(r.Amount());
    }
    PlayerOxygen& Oxygen() { return Get<PlayerOxygen>("Astronaut"); }
    PlayerLife& Life() { return Get<PlayerLife>("Astronaut"); }
    Spaceship& Ship() { return Get<Spaceship>("Spaceship"); }
    bool Stored(const std::string& step)
    {
        // The step is the middle of the key: "2" reads TUTORIAL_STEP2_COMPLETED and "OXYGEN" reads
        // TUTORIAL_STEPOXYGEN_COMPLETED.
        return Store().GetInt("TUTORIAL_STEP" + step + "_COMPLETED") == 1;
    }

    static std::vector<std::string> DoneUpTo(int lastStep)
    {
        // The story has a key of its own, so the loop begins at 2. DoneUpTo(1) gives the story
        // alone, and DoneUpTo(4) adds steps 2, 3 and 4. The oxygen step is not numbered and has to
        // be added by hand.
        std::vector<std::string> keys{TutorialStoryTelling::SAVE_KEY};
        for (int step = 2; step <= lastStep; ++step)
            keys.push_back("TUTORIAL_STEP" + std::to_string(step) + "_COMPLETED");
        return keys;
    }
};

TEST_F(TutorialControllerTest, AFreshInstallTellsTheStoryThenLocksTheDoorsAndPointsAtTheMachine)
{
    LaunchTutorial();
    EXPECT_EQ(TakeReports(), Reports{Started("01-Story")});
    EXPECT_FALSE(LineShown());
    EXPECT_FALSE(DoorsLocked()) << "the doors lock only when the story ends";
    EXPECT_FALSE(Shown("Exit Signs"));
    EXPECT_FALSE(Shown("Oxygen Bar"));

    RunUntil([&] { return Get<TutorialStoryTelling>("Story").Completed() || LineShown(); });
    // The next step starts while the story is still finishing, so its start is reported before the
    // story's end. The same nesting appears wherever one step leads straight into the next.
    EXPECT_EQ(TakeReports(), (Reports{Started("02-Machine"), Finished("01-Story")}));
    EXPECT_TRUE(DoorsLocked());
    ExpectLineTo("Machine Stash");

    MoveTo({0.0f, 0.0f, -4.0f});
    Frames(1);
    ExpectLineTo("Machine Stash"); // follows the astronaut
    EXPECT_TRUE(TakeReports().empty());

    MoveTo(MACHINE_AT + glm::vec3(0.0f, 0.0f, 1.45f)); // inside the area, outside its drop place
    Frames(2);
    // No iron has been given to the astronaut, so entering the area is enough to end this step.
    EXPECT_EQ(TakeReports(), Reports{Finished("02-Machine")});
    EXPECT_TRUE(Stored("2"));
    EXPECT_FALSE(DoorsLocked());
    EXPECT_TRUE(Shown("Exit Signs"));
    EXPECT_FALSE(LineShown());
    EXPECT_FALSE(Shown("Oxygen Bar")) << "shown at the first exit from the ship";

    // The oxygen display waits for an exit, so the astronaut is first put inside and given frames
    // for the entry to register. Moving away then counts as leaving.
    MoveTo(INSIDE_SHIP);
    Frames(2);
    MoveAway();
    Frames(2);
    EXPECT_TRUE(Shown("Oxygen Bar"));
}

// Standing in the machine's stash area, paying, while the story ends: no new entry into the area
// comes, so the first unit paid ends the machine step (the step used to wait for ever, the area hidden
// once paid).
TEST_F(TutorialControllerTest, AnAstronautAlreadyPayingAtTheMachineWhenTheStoryEndsFinishesTheMachineStep)
{
    LaunchTutorial();
    // The first launch only measures how many frames the story takes until the line appears, up to
    // 7200. The second repeats the same start, so this count tells when its story will end.
    int storyFrames = 0;
    for (; !LineShown() && storyFrames < 60 * 120; ++storyFrames)
        Frames(1);
    ASSERT_TRUE(LineShown());

    LaunchTutorial();
    // One unit allows a single payment and is too little to unlock the machine. The step must
    // therefore end through the payment and not because the area was unlocked.
    Inventory().AddResource(ResourceType::IRON, 1.0f);
    Frames(storyFrames - 30); // half a second before the story ends: inside the area, still charging
    MoveTo(MACHINE_AT);
    // These frames let the entry into the area happen while the story is still running, when the
    // machine step is not yet listening for it.
    Frames(2);
    TakeReports();
    StashArea& machine = Get<StashArea>("Machine Stash");
    int paid = 0;
    machine.OnSpendResource.Subscribe([&] { ++paid; });
    RunUntil([&] { return paid > 0; });
    ASSERT_EQ(paid, 1);
    EXPECT_FALSE(machine.IsUnlocked());
    const Reports reports = TakeReports();
    EXPECT_NE(std::find(reports.begin(), reports.end(), Finished("02-Machine")), reports.end());
    EXPECT_TRUE(Stored("2"));
    EXPECT_FALSE(DoorsLocked());
    // The step listens for an entry as well as a payment, and ending by one must also drop the
    // other. OnSpendResource is not checked, since the test's own handler is still subscribed to
    // it.
    EXPECT_FALSE(machine.OnEnter.HasSubscribers());
}

TEST_F(TutorialControllerTest, TheWholeChainReportsInNestedOrderAndStoresEachStep)
{
    // With only the story stored, the chain begins at the machine step.
    LaunchTutorial({TutorialStoryTelling::SAVE_KEY});
    EXPECT_EQ(TakeReports(), Reports{Started("02-Machine")});
    MoveTo(MACHINE_AT + glm::vec3(0.0f, 0.0f, 1.45f));
    Frames(2);
    EXPECT_EQ(TakeReports(), Reports{Finished("02-Machine")});
    MoveAway();

    // The mining step starts after a delay, and the extra tenth of a second carries the clock past
    // it.
    Seconds(TutorialController::MINING_STEP_DELAY + 0.1f);
    EXPECT_EQ(TakeReports(), Reports{Started("03-Mining")});
    ExpectLineTo("Node A");
    for (const std::string& node : NODES)
        Deplete(node);
    EXPECT_EQ(TakeReports(), (Reports{Started("04-Repair"), Finished("03-Mining")}));
    EXPECT_TRUE(Stored("3"));
    // The line takes its new end points during a frame, so one has to run between the change of
    // step and the check.
    Frames(1);
    ExpectLineTo("Machine Stash Drop");

    Inventory().AddResource(ResourceType::IRON, 2.0f);
    MoveTo(MACHINE_AT);
    // Stops at the first unit taken from the two carried, before the machine can be paid in full.
    RunUntil([&] { return Held(ResourceType::IRON) < 2.0f; });
    EXPECT_EQ(TakeReports(), Reports{Finished("04-Repair")}) << "the first unit fed ends the step";
    EXPECT_TRUE(Stored("4"));
    EXPECT_FALSE(Get<StashArea>("Machine Stash").IsUnlocked());
    EXPECT_FALSE(LineShown());

    // Raising the event directly stands in for running low on oxygen. A report shows that the end
    // of the repair step left the controller listening for it.
    Oxygen().OnOxygenLow.Raise();
    EXPECT_EQ(TakeReports(), Reports{Started("Custom01-Oxygen")}) << "the oxygen step is armed";
}

TEST_F(TutorialControllerTest, AFinishedTutorialWalksTheChainAtStartAndLeavesNothingBehind)
{
    std::vector<std::string> keys = DoneUpTo(4);
    // Without this key the oxygen step would stay armed and keep its subscriptions, and the checks
    // below would fail.
    keys.push_back("TUTORIAL_STEPOXYGEN_COMPLETED");
    LaunchTutorial(keys);
    // Longer than the mining delay, so a mining step started by mistake would have shown itself by
    // now.
    Seconds(3.0f);
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_FALSE(LineShown());
    EXPECT_FALSE(DoorsLocked());
    EXPECT_TRUE(Shown("Exit Signs")) << "never hidden once the machine step is stored";
    EXPECT_TRUE(Shown("Oxygen Bar"));
    // A step found complete at start must not stay subscribed. A handler left behind could start
    // or finish it again later in the session.
    EXPECT_FALSE(Get<TutorialStoryTelling>("Story").OnCompleted.HasSubscribers());
    EXPECT_FALSE(Get<StashArea>("Machine Stash").OnEnter.HasSubscribers());
    EXPECT_FALSE(Get<StashArea>("Machine Stash").OnSpendResource.HasSubscribers());
    EXPECT_FALSE(Ship().OnPlayerExit.HasSubscribers());
    EXPECT_FALSE(Ship().OnPlayerEntered.HasSubscribers());
    EXPECT_FALSE(Oxygen().OnOxygenLow.HasSubscribers());
    EXPECT_FALSE(Life().OnRevive.HasSubscribers());
    EXPECT_FALSE(Life().OnDeath.HasSubscribers());
    for (const std::string& node : NODES)
        EXPECT_FALSE(Get<CollectableResource>(node).OnBaseDepleted.HasSubscribers()) << node;
}

TEST_F(TutorialControllerTest, OnlyAStoredOneCompletesAStep)
{
    // Zero, another positive number and a negative one: the stored value has to equal 1, and being
    // non-zero is not enough.
    for (int stored : {0, 2, -1})
    {
        LaunchTutorial(DoneUpTo(1),
                       [&](PreferenceStore& s) { s.SetInt("TUTORIAL_STEP2_COMPLETED", stored); });
        EXPECT_EQ(TakeReports(), Reports{Started("02-Machine")}) << stored;
        EXPECT_FALSE(Get<TutorialController>("Tutorial").Step2Completed()) << stored;
    }
}

TEST_F(TutorialControllerTest, TheMiningStepWaitsTwoSecondsThenPointsAtTheFirstNodeLeft)
{
    // Node A was mined out in an earlier session.
    LaunchTutorial(DoneUpTo(2), [](PreferenceStore& s) { s.SetFloat("RESOURCE_11_KEY", 0.0f); });
    // With a delay of two seconds this stops at about 1.9, just before the start. The 0.2 seconds
    // below carry it to about 2.1, so the two checks enclose the moment.
    Seconds(TutorialController::MINING_STEP_DELAY - 0.1f);
    EXPECT_FALSE(LineShown());
    EXPECT_TRUE(TakeReports().empty());
    Seconds(0.2f);
    EXPECT_EQ(TakeReports(), Reports{Started("03-Mining")});
    ExpectLineTo("Node B");
}

// After each depletion the line points at the first node left in array order; the step ends with the
// depletion that leaves none.
TEST_F(TutorialControllerTest, OutOfOrderDepletionsMoveTheLineToTheFirstNodeLeft)
{
    // In the second order, C goes first and the line stays on A; when A goes it moves to B, and
    // B's depletion ends the step. In the third, the line stays on A until the end.
    const std::vector<std::vector<std::string>> orders = {
        {"Node A", "Node B", "Node C"}, {"Node C", "Node A", "Node B"}, {"Node B", "Node C", "Node A"}};
    for (const auto& order : orders)
    {
        LaunchTutorial(DoneUpTo(2));
        Seconds(TutorialController::MINING_STEP_DELAY + 0.1f);
        TakeReports();
        std::vector<std::string> left = NODES;
        for (const std::string& node : order)
        {
            Deplete(node);
            // Erasing keeps the remaining names in array order, so front() is the node the line
            // should point at.
            std::erase(left, node);
            Frames(1);
            // After the last depletion the reports are left unread here, so that the check below
            // the loop finds them.
            if (!left.empty())
            {
                ExpectLineTo(left.front());
                EXPECT_TRUE(TakeReports().empty()) << node;
                EXPECT_FALSE(Stored("3"));
            }
        }
        EXPECT_EQ(TakeReports(), (Reports{Started("04-Repair"), Finished("03-Mining")})) << order[0];
        EXPECT_TRUE(Stored("3"));
        ExpectLineTo("Machine Stash Drop");
    }
}

TEST_F(TutorialControllerTest, WithEveryListedNodeMinedOutTheMiningStepEndsAsItStarts)
{
    LaunchTutorial(DoneUpTo(2),
                   [](PreferenceStore& s)
                   {
                       for (int id : {11, 12, 13})
                           s.SetFloat("RESOURCE_" + std::to_string(id) + "_KEY", 0.0f);
                   });
    Seconds(TutorialController::MINING_STEP_DELAY + 0.1f);
    // Mining starts, finds no node left and ends within the same call. The repair step starts
    // inside that ending, so its report falls between the start and the finish of mining.
    EXPECT_EQ(TakeReports(), (Reports{Started("03-Mining"), Started("04-Repair"), Finished("03-Mining")}));
    EXPECT_TRUE(Stored("3"));
    ExpectLineTo("Machine Stash Drop");
}

TEST_F(TutorialControllerTest, TheOxygenStepFailsOnDeathAndRestartsOnlyAfterTheRevival)
{
    LaunchTutorial(DoneUpTo(4));
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_FALSE(LineShown());

    // With steps 2 to 4 stored the oxygen step is waiting, which is why nothing has been reported
    // or shown so far.
    Life().OnRevive.Raise(); // armed: a revival starts it as well as a warning
    EXPECT_EQ(TakeReports(), Reports{Started("Custom01-Oxygen")});
    Frames(1);
    ExpectLineTo("Spaceship");
    Oxygen().OnOxygenLow.Raise(); // the warning repeats every frame while low
    EXPECT_TRUE(TakeReports().empty());

    Life().OnDeath.Raise(&Life());
    EXPECT_EQ(TakeReports(), Reports{Failed("Custom01-Oxygen")});
    EXPECT_FALSE(LineShown());
    Oxygen().OnOxygenLow.Raise();
    // Entering the ship is what completes a running oxygen step. After the failure it must neither
    // finish nor store it.
    Ship().PlayerEntered();
    Ship().PlayerExit();
    EXPECT_TRUE(TakeReports().empty()) << "after a death only the revival restarts it";
    EXPECT_FALSE(Stored("OXYGEN"));

    Life().OnRevive.Raise();
    EXPECT_EQ(TakeReports(), Reports{Started("Custom01-Oxygen")});
    Frames(1);
    ExpectLineTo("Spaceship");

    Ship().PlayerEntered();
    EXPECT_EQ(TakeReports(), Reports{Finished("Custom01-Oxygen")});
    EXPECT_TRUE(Stored("OXYGEN"));
    EXPECT_EQ(Store().PendingChanges(), 0u) << "saved at once";
    EXPECT_FALSE(LineShown());
    // With the step complete, each event that could start, fail or finish it is raised once more,
    // and none may give a report.
    Ship().PlayerExit();
    Oxygen().OnOxygenLow.Raise();
    Life().OnDeath.Raise(&Life());
    Life().OnRevive.Raise();
    EXPECT_TRUE(TakeReports().empty());
}

// The machine's stash area raises nothing once it is unlocked: a step waiting on it would wait for ever.
TEST_F(TutorialControllerTest, AMachinePaidInFullDuringMiningFinishesTheRepairStepAtOnce)
{
    LaunchTutorial(DoneUpTo(2));
    Seconds(TutorialController::MINING_STEP_DELAY + 0.1f);
    TakeReports();
    // Three units are enough to pay this machine in full; the tests that need it to stay locked
    // give one or two.
    Inventory().AddResource(ResourceType::IRON, 3.0f);
    MoveTo(MACHINE_AT);
    RunUntil([&] { return Get<StashArea>("Machine Stash").IsUnlocked(); });
    ASSERT_TRUE(Get<StashArea>("Machine Stash").IsUnlocked());
    // The astronaut leaves before mining ends, so the repair step cannot be completed by a payment
    // made after it starts.
    MoveAway();
    Frames(1);
    EXPECT_TRUE(TakeReports().empty()) << "the repair step has not started yet";

    for (const std::string& node : NODES)
        Deplete(node);
    // Three levels of nesting: the end of mining starts the repair step, which finds the machine
    // unlocked and finishes at once, and only then is mining reported as finished.
    EXPECT_EQ(TakeReports(), (Reports{Started("04-Repair"), Finished("04-Repair"), Finished("03-Mining")}));
    EXPECT_TRUE(Stored("4"));
    EXPECT_FALSE(LineShown());
    EXPECT_FALSE(Get<StashArea>("Machine Stash").OnSpendResource.HasSubscribers());

    Oxygen().OnOxygenLow.Raise();
    EXPECT_EQ(TakeReports(), Reports{Started("Custom01-Oxygen")}) << "the oxygen step is armed";
}

// The same at start-up, from a save: the machine already repaired when the step it waits for begins.
TEST_F(TutorialControllerTest, AMachineRepairedInTheSaveDoesNotHoldAStepThatWaitsForIt)
{
    struct Case
    {
        std::vector<std::string> stored;
        Reports expected;
    };
    // The second case expects no mining report, because that step starts only after its delay and
    // a launch runs a single frame. In the first, the oxygen step that follows is armed without a
    // report.
    const std::vector<Case> cases = {
        {DoneUpTo(3), {Started("04-Repair"), Finished("04-Repair")}},
        {DoneUpTo(1), {Started("02-Machine"), Finished("02-Machine")}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> keys = c.stored;
        keys.push_back("STASH_AREA_1_UNLOCKED_KEY");
        LaunchTutorial(keys);
        EXPECT_EQ(TakeReports(), c.expected);
        EXPECT_FALSE(DoorsLocked());
        EXPECT_FALSE(LineShown());
    }
}

TEST_F(TutorialControllerTest, TheMovementHintHidesItselfOnceTheAstronautMoves)
{
    LaunchTutorial(DoneUpTo(4));
    // Frames without movement come first, to show that the hint does not go away by itself.
    Frames(3);
    EXPECT_TRUE(Shown("Movement Hint"));
    CharacterIOMovement& mover = Get<CharacterIOMovement>("Astronaut");
    // The mover is driven directly, so no input device is needed to set the astronaut in motion.
    mover.RunTowards({1.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_FALSE(Shown("Movement Hint"));
    mover.Stop();
    Frames(3);
    EXPECT_FALSE(Shown("Movement Hint")) << "nothing shows it again";
}
} // namespace
