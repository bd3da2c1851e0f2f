// The ship and base as the shipped level wires them: ore paid into the machine's stash area across a
// restart repairs the machine, the crew quarters repair with their analytics, the level-1 areas (the
// two rooms, the engine and the ship's other parts) raise the ship to level 2 with the last of them, and a
// later start rebuilds all of it from the save without reporting it again. Also the cost area's hatch, the
// doors, the engine piles and the ship's presence.

#include "support/ShippedLevel.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "presentation/CutsceneRoom.h"
#include "presentation/CutsceneShipLevel1.h"
#include "resources/PlayerInventory.h"
#include "ship/Spaceship.h"
#include "ship/StashArea.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace
{
using Price = std::vector<std::pair<ResourceType, float>>;

// Fixture for playing the shipped level through payments and restarts. A test launches, pays with
// Pay, and then reads the result in three places: the objects of the scene, the keys in the
// preference store and the captured log. Launching again replaces the engine but keeps the save,
// so references taken from Get or Object before a second Launch must not be used after it.
class ShippedShipTest : public ShippedLevelFixture
{
  protected:
    PreferenceStore& Store() { return m_Engine->Store(); }
    PlayerInventory& Inventory() { return *m_Engine->Assets().Find<PlayerInventory>("PlayerInventory"); }
    float Held(ResourceType type) { return Inventory().GetResourceAmount(type).Amount(); }
    Spaceship& Ship() { return Get<Spaceship>("Spaceship"); }

    // Hands the astronaut the price and stands it in the middle of the stash area until all of it has
    // left the inventory (or the area has unlocked), then lets the last flights land.
    void Pay(const std::string& area, const Price& price)
    {
        for (const auto& [kind, amount] : price)
            Inventory().AddResource(kind, amount);
        MoveTo(Object(area).Node().Position());
        // True only when nothing is left of any kind in the price. It looks at the whole holding,
        // not at the amount just added, so a unit the area does not take keeps it false; tests
        // therefore hand over no more than the area still asks for.
        auto paid = [&]
        {
            for (const auto& [kind, amount] : price)
                if (Held(kind) > 0.0f)
                    return false;
            return true;
        };
        RunUntil(paid);
        RunFrames(*m_Engine, 60);
    }

    // Warnings come first, then errors. Tests stream Problems().front() into the failure message,
    // which is evaluated only when the expectation fails, so front() is not called on an empty
    // list.
    std::vector<std::string> Problems() const
    {
        std::vector<std::string> lines = m_Log.Texts(LogLevel::Warning);
        for (const std::string& e : m_Log.Texts(LogLevel::Error))
            lines.push_back(e);
        return lines;
    }

    // A member of the fixture and not of the engine, so it keeps its lines across Launch; counts
    // cover all runs of a test until Clear is called.
    LogCapture m_Log;
};

TEST_F(ShippedShipTest, PayingAcrossARestartRepairsTheMachineAndARoomAndRaisesTheShip)
{
    Launch();
    EXPECT_TRUE(Problems().empty()) << Problems().front();
    EXPECT_EQ(Ship().CurrentLevel(), 1);
    // The machine asks for 20 iron and gets 12 here, which leaves the 8 its label shows after the
    // restart. Room A asks for 30 iron and 10 nickel and gets 20 iron, which leaves 10 of each.
    Pay("Machine Stash Area", {{ResourceType::IRON, 12.0f}});
    Pay("Room A Stash Area", {{ResourceType::IRON, 20.0f}});
    MoveAway();
    RunFrames(*m_Engine, 2);
    // The spent amount is saved per area id and kind: 1 is the machine, 2 is Room A.
    EXPECT_EQ(Store().GetFloat("STASH_AREA_1_IRON_SPENT_KEY"), 12.0f);
    EXPECT_EQ(Store().GetFloat("STASH_AREA_2_IRON_SPENT_KEY"), 20.0f);
    // Compared with "not 1" so that a key never written and a key holding 0 both pass.
    EXPECT_NE(Store().GetInt("STASH_AREA_1_UNLOCKED_KEY"), 1);
    EXPECT_TRUE(Object("Machine Broken").ActiveSelf());

    Launch(); // a new engine over the same save
    EXPECT_EQ(Get<TextLabel>("Machine Stash Area IRON").Text(), "8");
    EXPECT_FALSE(Object("Machine Stash Area NICKEL").ActiveSelf()) << "the machine asks for iron only";
    EXPECT_EQ(Get<TextLabel>("Room A Stash Area IRON").Text(), "10");
    EXPECT_EQ(Get<TextLabel>("Room A Stash Area NICKEL").Text(), "10");

    // 12 from the first run and 8 now make the full 20, so this unlocks the area only if the saved
    // part was counted.
    Pay("Machine Stash Area", {{ResourceType::IRON, 8.0f}});
    EXPECT_EQ(Store().GetInt("STASH_AREA_1_UNLOCKED_KEY"), 1);
    EXPECT_TRUE(Object("Machine Repaired").ActiveSelf());
    EXPECT_FALSE(Object("Machine Broken").ActiveSelf());
    EXPECT_FALSE(Object("Machine Stash Area").ActiveSelf());
    // The log spans both runs, so a count of 1 also shows that the partial payment before the
    // restart reported nothing.
    EXPECT_EQ(m_Log.Count("[Analytics] RoomFix:Machine:IRON"), 1);
    EXPECT_EQ(m_Log.Count("[Analytics] RoomFix:Machine:Fixed"), 1);

    Pay("Room A Stash Area", {{ResourceType::IRON, 10.0f}, {ResourceType::NICKEL, 10.0f}});
    EXPECT_EQ(Store().GetInt("STASH_AREA_2_UNLOCKED_KEY"), 1);
    EXPECT_TRUE(Object("Room A Repaired").ActiveSelf());
    EXPECT_FALSE(Object("Room A Broken").ActiveSelf());
    EXPECT_TRUE(Object("Room B Broken").ActiveSelf()) << "the med bay is not paid";
    EXPECT_EQ(Get<TextLabel>("Room A Label").Color(), glm::vec4(0.4f, 0.8f, 1.0f, 1.0f)) << "player inside";
    EXPECT_EQ(m_Log.Count("[Analytics] RoomFix:CrewQuarters:IRON"), 1);
    EXPECT_EQ(m_Log.Count("[Analytics] RoomFix:CrewQuarters:NICKEL"), 1);
    EXPECT_EQ(m_Log.Count("[Analytics] RoomFix:CrewQuarters:Fixed"), 1);
    EXPECT_TRUE(Get<CutsceneRoom>("Room A Cutscene").IsPlaying()) << "the machine's cutscene is long over";
    EXPECT_EQ(Ship().CurrentLevel(), 1);

    Pay("Ship Level 1 Stash Area Engine",
        {{ResourceType::IRON, 130.0f}, {ResourceType::NICKEL, 60.0f}, {ResourceType::GOLD, 30.0f}});
    // 130 iron + 60 nickel + 30 gold = 220 units, each of which fires the trigger as it lands; the
    // frames run at the end of Pay let the last ones arrive.
    EXPECT_EQ(Get<Animator>("Engine Core").TriggerCount("ResourceCollected"), 220) << "one per landed unit";
    EXPECT_EQ(Ship().CurrentLevel(), 1) << "the other areas are not paid yet";
    EXPECT_EQ(m_Log.Count("[Analytics] Spaceship:Level02"), 0);
    // The rest of the first level, each area at its own price; the ship rises with the last of them.
    std::vector<StashArea*> rest;
    // Gathered before the payments below, since the ship's current level changes with the last of
    // them. Room A and the engine are already unlocked and are left out, so eight of the ten
    // level-one areas remain.
    for (StashArea* area : Ship().CurrentLevelStashAreas())
        if (!area->IsUnlocked())
            rest.push_back(area);
    ASSERT_EQ(rest.size(), 8u) << "the med bay and the ship's other seven parts";
    for (StashArea* area : rest)
    {
        // Checked before each payment, so together with the check for level 2 after the loop it
        // pins the rise to the last area.
        EXPECT_EQ(Ship().CurrentLevel(), 1) << area->Object().Name() << " is not paid yet";
        Price price;
        // None of these areas has been paid in part, so its full price is also what it still
        // needs.
        for (const ResourceCostType& entry : area->Cost().RealCost())
            price.push_back({entry.Type(), entry.Amount()});
        Pay(area->Object().Name(), price);
        EXPECT_TRUE(area->IsUnlocked()) << area->Object().Name();
    }
    EXPECT_EQ(Ship().CurrentLevel(), 2);
    EXPECT_EQ(Get<Animator>("Spaceship").GetInteger("Level"), 2);
    EXPECT_EQ(m_Log.Count("[Analytics] Spaceship:Level02"), 1);
    EXPECT_TRUE(Get<CutsceneShipLevel1>("Ship Cutscene").IsPlaying());
    EXPECT_EQ(Get<TextLabel>("Ship Progress From").Text(), "2");
    EXPECT_EQ(Get<TextLabel>("Ship Progress To").Text(), "MAX");
    EXPECT_TRUE(Problems().empty()) << Problems().front();

    // Without this the reports of the first two runs would still be counted below, and the zeros
    // could not hold.
    m_Log.Clear();
    Launch(); // the repaired world comes back from the save, unreported
    EXPECT_EQ(Ship().CurrentLevel(), 2);
    EXPECT_TRUE(Object("Machine Repaired").ActiveSelf());
    EXPECT_FALSE(Object("Machine Stash Area").ActiveSelf());
    EXPECT_TRUE(Object("Room A Repaired").ActiveSelf());
    EXPECT_FALSE(Object("Room A Broken").ActiveSelf());
    EXPECT_FALSE(Object("Ship Level 1 Stash Area Hull").ActiveSelf());
    EXPECT_TRUE(Object("Ship Level 2 Stash Area").ActiveSelf());
    // Matching on the prefix alone covers every room and kind at once.
    EXPECT_EQ(m_Log.CountContaining("[Analytics] RoomFix:"), 0);
    EXPECT_EQ(m_Log.CountContaining("[Analytics] Spaceship:"), 0);
    EXPECT_FALSE(Get<CutsceneShipLevel1>("Ship Cutscene").IsPlaying()) << "no cutscene for an earlier repair";
    EXPECT_FALSE(Get<CutsceneRoom>("Room A Cutscene").IsPlaying());
    EXPECT_TRUE(Problems().empty()) << Problems().front();
}

TEST_F(ShippedShipTest, EveryStashAreaHasItsOwnIdAndAPriceInFlyingKinds)
{
    Launch();
    std::set<int> ids;
    for (StashArea* area : m_Engine->GetScene().FindAll<StashArea>(true))
    {
        // insert gives false in second when the id is already in the set. Save keys such as
        // STASH_AREA_1_IRON_SPENT_KEY are built around the id, so two areas with one id would
        // share their saved payments.
        EXPECT_TRUE(ids.insert(area->ID()).second) << area->Object().Name() << " reuses id " << area->ID();
        EXPECT_FALSE(area->Cost().RealCost().empty()) << area->Object().Name();
        for (const ResourceCostType& entry : area->Cost().RealCost())
            EXPECT_TRUE(entry.Type() == ResourceType::IRON || entry.Type() == ResourceType::NICKEL ||
                        entry.Type() == ResourceType::GOLD)
                << area->Object().Name() << " asks for " << ToString(entry.Type()) << ", which cannot fly";
    }
    // The machine, ten areas of level one and one of level two.
    EXPECT_EQ(ids.size(), 12u);
}

TEST_F(ShippedShipTest, TheCostAreaOpensTheCargoHatchOnceAndForAll)
{
    Launch();
    const glm::vec3 costArea = Object("Cost Area").Node().Position();
    Inventory().AddResource(ResourceType::IRON, 10.0f);
    MoveTo(costArea);
    RunFrames(*m_Engine, 5);
    EXPECT_TRUE(Object("Cost Area Content").ActiveSelf()) << "the price shows while the player stands there";
    EXPECT_TRUE(Object("Cargo Hatch Seal").ActiveSelf()) << "10 iron do not pay 30 iron and 10 nickel";
    // A cost area takes the whole price or nothing, unlike a stash area, which takes what the
    // player has: the 10 iron are untouched.
    EXPECT_EQ(Held(ResourceType::IRON), 10.0f);

    MoveAway();
    RunFrames(*m_Engine, 5);
    // 10 + 25 = 35 iron are now held against a price of 30, which leaves the 5 checked below; the
    // 10 nickel are used up.
    Inventory().AddResource(ResourceType::IRON, 25.0f);
    Inventory().AddResource(ResourceType::NICKEL, 10.0f);
    MoveTo(costArea);
    RunFrames(*m_Engine, 5);
    EXPECT_FALSE(Object("Cargo Hatch Seal").ActiveSelf());
    EXPECT_EQ(Held(ResourceType::IRON), 5.0f);
    EXPECT_EQ(Held(ResourceType::NICKEL), 0.0f);
    EXPECT_EQ(Store().GetInt("COST_AREA_1_UNLOCKED_KEY"), 1);

    Launch();
    // The hatch is open straight after loading, with no visit to the cost area, so this comes from
    // the saved key.
    EXPECT_FALSE(Object("Cargo Hatch Seal").ActiveSelf());
    EXPECT_FALSE(Object("Cost Area").ActiveSelf());
}

TEST_F(ShippedShipTest, BoardingTellsTheShipFillsTheEnginePilesAndOpensTheDoors)
{
    Launch();
    // Given before boarding so that the engine pile has something to show: 3 iron light units 1 to
    // 3 and leave 4 to 6 dark.
    Inventory().AddResource(ResourceType::IRON, 3.0f);
    EXPECT_FALSE(Object("Ship Progress").ActiveSelf()) << "the bar shows only aboard";
    MoveTo(Object("Door Main").Node().Position());
    RunFrames(*m_Engine, 3);
    EXPECT_TRUE(Get<Animator>("Door Main").GetBool("Open"));

    MoveTo({0.0f, 0.0f, 34.0f}); // on the bridge, where the two interior volumes overlap
    RunFrames(*m_Engine, 60);
    EXPECT_TRUE(Ship().m_PlayerIsHere());
    // The player has left the door's reach for the bridge, so the door has closed behind it.
    EXPECT_FALSE(Get<Animator>("Door Main").GetBool("Open"));
    EXPECT_TRUE(Object("Ship Progress").ActiveSelf());
    EXPECT_EQ(Get<TextLabel>("Ship Progress From").Text(), "1");
    EXPECT_EQ(Get<TextLabel>("Ship Progress To").Text(), "2");
    for (int unit = 1; unit <= 6; ++unit)
        EXPECT_EQ(Object("Engine Pile IRON Unit " + std::to_string(unit)).ActiveSelf(), unit <= 3) << unit;
    EXPECT_FALSE(Object("Engine Pile GOLD Unit 1").ActiveSelf());

    MoveAway();
    RunFrames(*m_Engine, 3);
    EXPECT_FALSE(Ship().m_PlayerIsHere());
    EXPECT_FALSE(Object("Ship Progress").ActiveSelf());
    EXPECT_TRUE(Problems().empty()) << Problems().front();
}
TEST_F(ShippedShipTest, TheShuttleOnItsPadIsBoardedAndLeftThroughThePopupsButtons)
{
    Launch();
    EXPECT_FALSE(Object("Shuttle Board Button").ActiveSelf());
    // Two units to the side of the pad's centre, near enough for the offer.
    MoveTo(Object("Shuttle Pad").Node().Position() + glm::vec3(-2.0f, 0.0f, 0.0f));
    RunFrames(*m_Engine, 3);
    ASSERT_TRUE(Object("Shuttle Board Button").ActiveSelf()) << "walking up to the shuttle offers boarding";

    Get<Button>("Shuttle Board Button").Click();
    RunFrames(*m_Engine, 3);
    EXPECT_TRUE(Get<Player>("Astronaut").IsInsideShuttle());
    EXPECT_EQ(m_Log.Count("[Analytics] Shuttle:Enter"), 1);
    ASSERT_TRUE(Object("Shuttle Leave Button").ActiveSelf());

    Get<Button>("Shuttle Leave Button").Click();
    RunFrames(*m_Engine, 3);
    EXPECT_FALSE(Get<Player>("Astronaut").IsInsideShuttle());
    EXPECT_EQ(m_Log.Count("[Analytics] Shuttle:Exit"), 1);
    EXPECT_FALSE(Object("Shuttle Leave Button").ActiveSelf());
    EXPECT_TRUE(Problems().empty()) << Problems().front();
}
} // namespace
