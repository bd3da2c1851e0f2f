// Stash areas: the one-second charge, the accelerating drip one kind after another, each unit saved as
// it is paid, the unlock sequence, flights that land after the drip, partial payment across restarts,
// and the flying units' arc.

#include "ShipScene.h"

#include "foundation/SaveKeys.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/FloatText.h"
#include "platform/ui/Image.h"
#include "ship/ResourcePileItem.h"
#include "ship/StashArea.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Strings = std::vector<std::string>;

// Fixture for one stash area in a small scene. Launch builds the scene and hooks the area's
// events, the tests then move the player and run frames, and the order of what happened is read
// back from the record.
class StashAreaTest : public ShipSceneTest
{
  protected:
    static void SetUpTestSuite() { RegisterShipTestTypes(); }

    // Can be called again within a test: it builds a new scene, and what the store holds carries
    // over. The setup is kept first because Area() finds the object by its name, and Watch comes
    // last because the handlers must sit on the newly built area. Clearing after the base launch
    // drops whatever the launch itself recorded.
    void Launch(const StashSetup& setup)
    {
        m_Setup = setup;
        ShipSceneTest::Launch(ShipScene({StashObject(setup)}));
        m_Record.clear();
        m_Spent.clear();
        Watch(Area());
    }

    StashArea& Area() { return Get<StashArea>(m_Setup.Name); }

    // Writes every event of the area into the record, spends with the saved running total of the kind.
    void Watch(StashArea& area)
    {
        const std::string prefix = area.Object().Name() + " ";
        area.OnEnter.Subscribe([this] { Record("enter"); });
        area.OnExit.Subscribe([this] { Record("exit"); });
        area.OnStartSpendResources.Subscribe([this] { Record("start"); });
        area.OnFinishSpendResources.Subscribe([this] { Record("finish"); });
        area.OnResourceStashed.Subscribe([this] { Record("landed"); });
        area.OnResourceCompleted.Subscribe([this](ResourceType type)
                                           { Record("completed " + std::string(ToString(type))); });
        // The totals are read back from the store inside the event, so a unit announced before it
        // was saved would show its old total.
        area.OnSpendResource.Subscribe(
            [this, &area]
            {
                // Adds one entry per kind of the price, not only the kind just paid: with iron and
                // gold priced, the first iron unit gives "IRON 1" and "GOLD 0".
                for (const ResourceCostType& entry : area.Cost().RealCost())
                    m_Spent.push_back(
                        std::string(ToString(entry.Type())) + " " +
                        FloatText::Format(Store().GetFloat(SaveKeys::StashSpent(area.ID(), entry.Type()))));
                Record("spend");
            });
    }

    // The records of one kind, each with the time since the drip started.
    std::vector<double> SpendTimes()
    {
        // Must run before the charge ends. The start time comes from the start event, and a drip
        // already running would leave it at -1 and shift every time. Units of all kinds go into
        // the same list.
        std::vector<double> times;
        double start = -1.0;
        Area().OnStartSpendResources.Subscribe([&start, this] { start = Now(); });
        Area().OnSpendResource.Subscribe([&times, &start, this] { times.push_back(Now() - start); });
        // Gives up at the limit even with fewer than 40 units, so the caller has to check the size
        // before indexing.
        RunUntil([&] { return times.size() >= 40; }, 1200);
        return times;
    }

    // Labels are found by name, the area's name followed by the kind, as in "Stash A IRON".
    std::string LabelText(const std::string& kind)
    {
        return Get<TextLabel>(m_Setup.Name + " " + kind).Text();
    }
    bool LabelShown(const std::string& kind) { return Object(m_Setup.Name + " " + kind).ActiveSelf(); }
    glm::vec3 AreaPosition() { return m_Setup.Position; }

    // The setup of the latest Launch; the area, its labels and its position are all looked up
    // through it.
    StashSetup m_Setup;
    // Emptied only by Launch, so after a restart its front is the first unit paid since then.
    // TakeRecord belongs to the event record and is no substitute.
    Strings m_Spent;
};

Strings Repeat(const std::string& text, int times)
{
    // The count must not be negative: the cast would turn -1 into an enormous size.
    return Strings(static_cast<size_t>(times), text);
}

// Lets an expected record mix single events with repeated runs, in the order given.
Strings Join(std::initializer_list<Strings> parts)
{
    Strings all;
    for (const Strings& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Iron is short (4 of 10) and gold is in excess (7 for 5), so the drip pays 4 + 5 = 9 units,
// completes only gold and leaves the area locked.
TEST_F(StashAreaTest, ChargesForOneSecondThenDripsEachKindInThePricesOrderAndSavesEveryUnit)
{
    Launch({.Cost = {{"IRON", 10.0f}, {"GOLD", 5.0f}}});
    Inventory().AddResource(ResourceType::IRON, 4.0f);
    Inventory().AddResource(ResourceType::GOLD, 7.0f);
    Frames(1);
    EXPECT_EQ(LabelText("IRON"), "10");
    EXPECT_EQ(LabelText("GOLD"), "5");
    EXPECT_FALSE(LabelShown("NICKEL"));

    MoveTo(AreaPosition());
    Frames(2); // at least one physics step
    EXPECT_EQ(TakeRecord(), (Strings{"enter", "finish"})) << "every start stops the previous drip first";
    EXPECT_TRUE(Object("Stash A Content").ActiveSelf());
    EXPECT_TRUE(Object("Stash A Circle").ActiveSelf());
    // With the two frames above, 58 frames have passed: the fill is beyond 0.9 but the one-second
    // charge is not over, so the record must still be empty.
    Frames(56);
    EXPECT_TRUE(m_Record.empty()) << "nothing leaves during the charge";
    EXPECT_GT(Get<Image>("Stash A Fill").fillAmount, 0.9f);

    // Gold is paid after iron, so 7 - 5 = 2 gold left marks the last unit of the whole drip.
    RunUntil([&] { return Held(ResourceType::GOLD) <= 2.0f; }, 600);
    // Gives the last units time to land, and would also expose a unit paid beyond the price.
    Frames(60);
    EXPECT_FALSE(Object("Stash A Circle").ActiveSelf());
    Strings drip = m_Record;
    // Landings fall between spends according to flight time, so they are taken out of a copy to
    // compare the order of the rest. The full record is kept for the count of landings below.
    std::erase(drip, "landed");
    EXPECT_EQ(drip, Join({{"start"}, Repeat("spend", 9), {"completed GOLD", "finish"}}));
    // Two entries for each of the nine units: iron climbs to 4 while gold stays at 0, then gold
    // climbs to 5 while iron stays at 4.
    EXPECT_EQ(m_Spent, (Strings{"IRON 1", "GOLD 0", "IRON 2", "GOLD 0", "IRON 3", "GOLD 0", "IRON 4",
                                "GOLD 0", "IRON 4", "GOLD 1", "IRON 4", "GOLD 2", "IRON 4", "GOLD 3",
                                "IRON 4", "GOLD 4", "IRON 4", "GOLD 5"}));
    EXPECT_FALSE(Area().IsUnlocked());
    EXPECT_EQ(Held(ResourceType::IRON), 0.0f);
    EXPECT_EQ(Held(ResourceType::GOLD), 2.0f);
    EXPECT_EQ(LabelText("IRON"), "6");
    EXPECT_EQ(LabelText("GOLD"), "0");
    EXPECT_EQ(std::count(m_Record.begin(), m_Record.end(), "finish"), 1) << "the drip ended by itself";
    EXPECT_EQ(std::count(m_Record.begin(), m_Record.end(), "landed"), 9);
    EXPECT_EQ(Store().GetInt("STASH_AREA_1_UNLOCKED_KEY"), 0);
}

TEST_F(StashAreaTest, TheRampRunsFromTheDripsStartAcrossKinds)
{
    // Units 1, 2 and 3 leave about 0, 0.2 and 0.37 s after the charge; from 2 s on, 1/15 s apart. The
    // first gold unit follows the last iron one without the ramp starting over.
    Launch({.Cost = {{"IRON", 3.0f}, {"GOLD", 60.0f}}});
    Inventory().AddResource(ResourceType::IRON, 3.0f);
    Inventory().AddResource(ResourceType::GOLD, 60.0f);
    MoveTo(AreaPosition());
    // Subscribes right after the move, while the charge is still running, so the start event is
    // not missed.
    const std::vector<double> t = SpendTimes();
    ASSERT_GE(t.size(), 40u);
    EXPECT_NEAR(t[0], 0.0, 1e-6);
    // A unit can leave only on a frame, so a gap may run up to one FRAME long but never short;
    // 1e-4 absorbs rounding. The expected gaps fit a rate of 5 + 5t units a second: 1/5 s at the
    // start, 1/6 s at t = 0.2, 1/15 s at t = 2.
    EXPECT_GE(t[1], 0.2 - 1e-4);
    EXPECT_LE(t[1], 0.2 + FRAME + 1e-4);
    EXPECT_GE(t[2] - t[1], 1.0 / 6.0 - 1e-4);
    EXPECT_LE(t[2] - t[1], 1.0 / 6.0 + FRAME + 1e-4);
    // Units 0 to 2 are iron, so t[3] is the first gold one. A ramp begun anew there would make the
    // next gap at least 0.2 s, above this bound.
    EXPECT_LT(t[4] - t[3], 0.19) << "the ramp is not restarted for the second kind";
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i - 1] >= 2.0)
        {
            EXPECT_GE(t[i] - t[i - 1], 1.0 / 15.0 - 1e-4) << i;
            EXPECT_LE(t[i] - t[i - 1], 1.0 / 15.0 + FRAME + 1e-4) << i;
        }
}

TEST_F(StashAreaTest, TheLastUnitSavesAndFlushesThenUnlocksHidesAndLandsAfterTheDrip)
{
    Launch({.Cost = {{"IRON", 2.0f}, {"NICKEL", 1.0f}}});
    Inventory().AddResource(ResourceType::IRON, 2.0f);
    Inventory().AddResource(ResourceType::NICKEL, 1.0f);
    // Runs in the middle of the unlock and pins its order: the flag is already stored, the flush
    // is still held back and the area is not hidden yet.
    Area().OnUnlock().AddListener(
        [this]
        {
            // The flush runs when the frame's work is done, so the file never holds half a frame.
            Record(fmt::format("code unlock: flag {} {} area {}", Store().GetInt("STASH_AREA_1_UNLOCKED_KEY"),
                               Store().FlushesHeld() ? "flushed at the frame's end" : "flushed now",
                               Object("Stash A").ActiveSelf() ? "shown" : "hidden"));
        });
    // Marks each probe event with the area's state at that moment, which shows that the unlock
    // event comes before the area is hidden and the just-unlock event after it.
    EventProbe::Sink() = [this](const std::string& text)
    { Record(text + (Object("Stash A").ActiveSelf() ? "" : " (area hidden)")); };
    Frames(1);
    MoveTo(AreaPosition());
    // Three units are owed, so the third landing ends the sequence. They leave at about 0, 0.2 and
    // 0.37 s; the first lands at 0.25 s, the other two only after the unlock, with the area
    // already hidden.
    RunUntil([&] { return std::count(m_Record.begin(), m_Record.end(), "landed") == 3; }, 600);
    // The first unit lands (after its 0.25 s flight) between the second and the third.
    EXPECT_EQ(m_Record, (Strings{"enter", "finish", "start", "spend", "spend", "completed IRON", "landed",
                                 "spend", "completed NICKEL", "Stash A unlock",
                                 "code unlock: flag 1 flushed at the frame's end area shown",
                                 "Stash A just-unlock (area hidden)", "finish", "landed", "landed"}));
    EXPECT_TRUE(Area().IsUnlocked());
    EXPECT_TRUE(Get<Animator>("Stash A").GetBool(StashArea::FIXED_KEY));
    EXPECT_FLOAT_EQ(Area().UnlockProgression(), 1.0f);

    // The flying copies are gone once they have landed.
    Frames(1);
    // Templates are skipped because they may carry the same names as the flying copies and stay in
    // the scene.
    for (const auto& o : GetScene().Objects())
        EXPECT_FALSE(!o->IsTemplate() && (o->Name() == "Iron Unit" || o->Name() == "Nickel Unit"))
            << o->Name();
}

// Nothing pays past the price: a larger saved total is damage, read as the price with one warning.
TEST_F(StashAreaTest, ASavedTotalAboveThePriceIsReadAsThePriceWithOneWarning)
{
    const StashSetup setup{.Cost = {{"IRON", 10.0f}, {"GOLD", 5.0f}}};
    // The first launch only provides a store to write the totals into; the second one reads them.
    Launch(setup);
    Store().SetFloat("STASH_AREA_1_IRON_SPENT_KEY", 50.0f);
    Store().SetFloat("STASH_AREA_1_GOLD_SPENT_KEY", 2.0f);
    // Created before the second launch so that a warning given while loading is caught too.
    LogCapture log;
    Launch(setup);
    Frames(10);
    // Iron counts as 10 instead of 50 and gold as 2, which makes 12 of 15.
    EXPECT_FLOAT_EQ(Area().UnlockProgression(), 12.0f / 15.0f);
    EXPECT_EQ(LabelText("GOLD"), "3");
    EXPECT_EQ(log.CountContaining("Preferences:"), 1);
    EXPECT_EQ(log.Count("Preferences: STASH_AREA_1_IRON_SPENT_KEY holds the number 50 where the game reads a "
                        "number of at most 10; using 10"),
              1);
    Inventory().AddResource(ResourceType::GOLD, 3.0f);
    MoveTo(AreaPosition());
    RunUntil([&] { return Area().IsUnlocked(); }, 600);
    EXPECT_TRUE(Area().IsUnlocked()) << "only what is owed is asked for";
    EXPECT_EQ(Held(ResourceType::GOLD), 0.0f);
    EXPECT_EQ(Store().GetFloat("STASH_AREA_1_IRON_SPENT_KEY"), 50.0f) << "left as saved: nothing pays iron";
}

TEST_F(StashAreaTest, APricePaidOverTwoVisitsWithARestartBetweenUnlocksOnTheSecond)
{
    const StashSetup setup{.Cost = {{"IRON", 10.0f}, {"GOLD", 5.0f}}};
    Launch(setup);
    Inventory().AddResource(ResourceType::IRON, 6.0f);
    MoveTo(AreaPosition());
    RunUntil([&] { return Held(ResourceType::IRON) == 0.0f; }, 600);
    // Progress counts units over all kinds: 6 of 10 + 5.
    EXPECT_FLOAT_EQ(Area().UnlockProgression(), 0.4f);

    Launch(setup); // a new engine over the same save file
    Frames(1);
    EXPECT_EQ(LabelText("IRON"), "4");
    EXPECT_EQ(LabelText("GOLD"), "5");
    EXPECT_FLOAT_EQ(Area().UnlockProgression(), 0.4f);
    // Only 4 iron are still owed, so one of these five must be left over at the end.
    Inventory().AddResource(ResourceType::IRON, 5.0f);
    Inventory().AddResource(ResourceType::GOLD, 5.0f);
    MoveTo(AreaPosition());
    RunUntil([&] { return Area().IsUnlocked(); }, 600);
    EXPECT_EQ(m_Spent.front(), "IRON 7") << "the running total goes on from the saved one";
    EXPECT_EQ(Held(ResourceType::IRON), 1.0f);
    EXPECT_EQ(Held(ResourceType::GOLD), 0.0f);

    // Unlocked for good: at the next start only m_OnUnlock runs, and the player is ignored.
    Launch(setup);
    Frames(1);
    // Launch emptied the record, so this event comes from the first frame after it. The
    // just-unlock event must not come again.
    EXPECT_EQ(TakeRecord(), (Strings{"Stash A unlock"}));
    EXPECT_EQ(Store().GetInt("STASH_AREA_1_UNLOCKED_KEY"), 1);
    EXPECT_EQ(Store().GetFloat("STASH_AREA_1_IRON_SPENT_KEY"), 10.0f);
    EXPECT_EQ(Store().GetFloat("STASH_AREA_1_GOLD_SPENT_KEY"), 5.0f);
    Inventory().AddResource(ResourceType::IRON, 5.0f);
    const float held = Held(ResourceType::IRON);
    // Calls both ways into the drip directly, without relying on physics, then waits longer than
    // the charge to show that neither starts anything.
    Area().StartSpent();
    Area().OnTriggerEnter(*Get<Player>("Astronaut").GetComponent<Collider>());
    Frames(90);
    EXPECT_TRUE(m_Record.empty());
    EXPECT_FALSE(Object("Stash A Content").ActiveSelf());
    EXPECT_EQ(Held(ResourceType::IRON), held);
}

// One price and one inventory, with the events they must lead to. Cost names its kinds by text as
// the scene does, Carried by enum value.
struct DripCase
{
    // Also becomes the test's name in GoogleTest, so it must be unique and hold only letters and
    // digits.
    const char* Name;
    std::vector<std::pair<std::string, float>> Cost;
    std::vector<std::pair<ResourceType, float>> Carried;
    Strings Expected; // the record after the drip
    bool Unlocked;
    // GoogleTest finds this when it prints a parameter, so a failing case shows its name instead
    // of raw bytes.
    friend void PrintTo(const DripCase& c, std::ostream* os) { *os << c.Name; }
};

class StashAreaDripCases : public StashAreaTest, public testing::WithParamInterface<DripCase>
{
};

TEST_P(StashAreaDripCases, EndsAsTheCaseSays)
{
    const DripCase& c = GetParam();
    Launch({.Cost = c.Cost});
    for (const auto& [type, amount] : c.Carried)
        Inventory().AddResource(type, amount);
    Frames(1);
    MoveTo(AreaPosition());
    // Enough for the one-second charge and the two units that the longest case pays, flights
    // included.
    Seconds(4.0f);
    Strings record = TakeRecord();
    std::erase(record, "landed");
    EXPECT_EQ(record, c.Expected);
    EXPECT_EQ(Area().IsUnlocked(), c.Unlocked);
}

// The first "finish" in each record is the stop made by every start, the last one is the drip's
// own end. "start" is missing where the charge is skipped. In the fraction case 1.4 iron pays two
// units: the first leaves 0.4, and that remainder still counts as a whole one.
INSTANTIATE_TEST_SUITE_P(
    Drips, StashAreaDripCases,
    testing::Values(
        DripCase{"EmptyInventorySkipsTheCharge", {{"IRON", 3.0f}}, {}, {"enter", "finish", "finish"}, false},
        DripCase{"NothingOwedUnlocksEvenWithAnEmptyInventory",
                 {{"IRON", 0.0f}},
                 {},
                 {"enter", "finish", "Stash A unlock", "Stash A just-unlock", "finish"},
                 true},
        DripCase{"WrongKindsOnlyChargeAndMoveNothing",
                 {{"IRON", 3.0f}},
                 {{ResourceType::GOLD, 5.0f}},
                 {"enter", "finish", "start", "finish"},
                 false},
        DripCase{"AZeroEntryNeverBlocksTheUnlock",
                 {{"GOLD", 0.0f}, {"IRON", 1.0f}},
                 {{ResourceType::IRON, 1.0f}},
                 {"enter", "finish", "start", "spend", "completed IRON", "Stash A unlock",
                  "Stash A just-unlock", "finish"},
                 true},
        DripCase{"AHeldFractionPaysAWholeUnit",
                 {{"IRON", 2.0f}},
                 {{ResourceType::IRON, 1.4f}},
                 {"enter", "finish", "start", "spend", "spend", "completed IRON", "Stash A unlock",
                  "Stash A just-unlock", "finish"},
                 true}),
    [](const testing::TestParamInfo<DripCase>& param) { return std::string(param.param.Name); });

TEST_F(StashAreaTest, AZeroEntryKeepsItsLabelHidden)
{
    Launch({.Cost = {{"GOLD", 0.0f}, {"IRON", 4.0f}}});
    Frames(1);
    EXPECT_FALSE(LabelShown("GOLD"));
    EXPECT_FALSE(LabelShown("NICKEL"));
    EXPECT_TRUE(LabelShown("IRON"));
    EXPECT_EQ(LabelText("IRON"), "4");
}

TEST_F(StashAreaTest, WalkingAwayStopsTheDripBetweenUnitsAndTheUnitsInTheAirStillLand)
{
    Launch({.Cost = {{"IRON", 20.0f}}});
    Inventory().AddResource(ResourceType::IRON, 20.0f);
    MoveTo(AreaPosition());
    // Stops as the third unit leaves, so that one at least is still in the air when the player
    // walks off.
    RunUntil([&] { return std::count(m_Record.begin(), m_Record.end(), "spend") == 3; }, 600);
    MoveAway();
    Seconds(1.0f);
    const Strings record = TakeRecord();
    const auto exit = std::find(record.begin(), record.end(), "exit");
    // Both checks are fatal because the lines below dereference the element after "exit" and build
    // a range from the one after that.
    ASSERT_NE(exit, record.end());
    ASSERT_NE(exit + 1, record.end());
    EXPECT_EQ(*(exit + 1), "finish");
    const Strings after(exit + 2, record.end());
    EXPECT_FALSE(after.empty());
    EXPECT_EQ(std::count(after.begin(), after.end(), "landed"), static_cast<long>(after.size()))
        << "after the stop only landings";
    EXPECT_EQ(Held(ResourceType::IRON), 17.0f);
    EXPECT_EQ(Store().GetFloat("STASH_AREA_1_IRON_SPENT_KEY"), 3.0f);
}

TEST_F(StashAreaTest, OnlyThePlayerOpensThePricePanel)
{
    Launch({});
    Frames(1);
    // Has a body and a collider like anything that can set off a trigger, but is not the player.
    SceneObject& stranger = GetScene().CreateObject("Stranger");
    stranger.AddComponent<Rigidbody>();
    stranger.AddComponent<SphereCollider>();
    stranger.Node().SetPosition(AreaPosition());
    Frames(2);
    EXPECT_TRUE(m_Record.empty());
    EXPECT_FALSE(Object("Stash A Content").ActiveSelf());
    stranger.Node().SetPosition({0.0f, 0.0f, 30.0f}); // out of the astronaut's way
    Frames(2);
    MoveTo(AreaPosition());
    Frames(2);
    EXPECT_TRUE(Object("Stash A Content").ActiveSelf());
    MoveAway();
    Frames(2);
    EXPECT_FALSE(Object("Stash A Content").ActiveSelf());
    // With nothing carried the drip ends at once: the stop of the start, then its own end.
    EXPECT_EQ(TakeRecord(), (Strings{"enter", "finish", "finish", "exit", "finish"}));
}

TEST_F(StashAreaTest, AStashAreaWithoutAColliderSaysHowToFixIt)
{
    nlohmann::json area = StashObject({});
    // Takes the collider out of the area's component list by its position, so it depends on the
    // order in which StashObject writes the components.
    area["components"].erase(1);
    // The base launch is called by name because the fixture's own takes a StashSetup and could not
    // pass on the edited JSON.
    ShipSceneTest::Launch(ShipScene({area}));
    EXPECT_TRUE(m_Log.Contains(
        "Component StashArea on 'Stash A' needs a collider on the same object; add one in the scene file."));
}

TEST(ResourcePileItemParabola, ArcsHeightAboveTheLineAndIsNotClamped)
{
    struct Case
    {
        glm::vec3 Start, End;
        float Height, T;
        glm::vec3 Expected;
    };
    // The expected points fit the straight line plus 4 * Height * T * (1 - T) on y. At T = 0.25
    // the last case has 3 on the line and 4 * 4 * 0.1875 = 3 above it, so 6. At T = 1.1 the term
    // turns negative, -4.4, and x runs on to 11.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 10, 0.5f, {5, 10, 0}},     {{0, 0, 0}, {10, 0, 0}, 10, 1.0f, {10, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, 10, 1.1f, {11, -4.4f, 0}}, {{0, 0, 0}, {10, 0, 0}, 10, 0.0f, {0, 0, 0}},
        {{1, 2, 3}, {5, 6, -1}, 4, 0.25f, {2, 6, 2}},
    };
    for (const Case& c : cases)
    {
        const glm::vec3 p = ResourcePileItem::Parabola(c.Start, c.End, c.Height, c.T);
        EXPECT_NEAR(p.x, c.Expected.x, 1e-4f) << c.T;
        EXPECT_NEAR(p.y, c.Expected.y, 1e-4f) << c.T;
        EXPECT_NEAR(p.z, c.Expected.z, 1e-4f) << c.T;
    }
}
} // namespace
