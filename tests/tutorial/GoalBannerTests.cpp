// The goal banner: what it says at each point of a first session (a table over plain progress), the
// names it gives the areas, and the same sequence read from the saved payments of the shipped level.

#include "../resources/EconomyTestSupport.h"

#include "platform/render/TextLabel.h"
#include "ship/Spaceship.h"
#include "ship/StashArea.h"
#include "tutorial/GoalBanner.h"
#include "tutorial/GoalText.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
GoalArea Area(std::string name, bool unlocked, std::vector<GoalPart> parts)
{
    return GoalArea{std::move(name), unlocked, std::move(parts)};
}

TEST(GoalTextTest, NamesTheMachineThenEachUnpaidAreaThenTheNearestUpgradeThenTheEnd)
{
    const GoalArea machineBroken = Area("machine", false, {{ResourceType::IRON, 12, 20}});
    const GoalArea machineFixed = Area("machine", true, {{ResourceType::IRON, 20, 20}});
    const GoalArea engine =
        Area("engine", false,
             {{ResourceType::IRON, 40, 230}, {ResourceType::NICKEL, 0, 115}, {ResourceType::GOLD, 0, 55}});
    const GoalArea engineFixed = Area("engine", true, {{ResourceType::IRON, 230, 230}});
    // The iron is paid in full but the gold is not. The expected text still shows 180/180 iron, so
    // a finished part stays in the line for as long as its area is locked.
    const GoalArea hull = Area("hull", false, {{ResourceType::IRON, 180, 180}, {ResourceType::GOLD, 3, 40}});
    const GoalUpgrade speed{"Speed", 2, false, {{ResourceType::IRON, 5, 20}}};
    // Oxygen lacks 10 units (40 of 50, or 80%) and speed lacks 15 (5 of 20, or 25%), so oxygen is
    // the nearer by either measure. It stands second in the list, which shows that list order does
    // not decide.
    const GoalUpgrade oxygen{
        "Oxygen", 3, false, {{ResourceType::IRON, 30, 30}, {ResourceType::NICKEL, 10, 20}}};
    // The true flag and the empty price stand for an upgrade with nothing left to buy. It must not
    // be offered, and when it is the only one in the list the closing text appears.
    const GoalUpgrade maxed{"Mining", 5, true, {}};
    struct Case
    {
        const char* what;
        GoalState state;
        std::string text;
    } cases[] = {
        {"machine first, even with areas open",
         {machineBroken, 1, false, {engine}, {speed}},
         "Repair the machine — 12/20 iron"},
        {"then the first unpaid area of the level",
         {machineFixed, 1, false, {engine, hull}, {speed}},
         "Repair the engine — 40/230 iron • 0/115 nickel • 0/55 gold"},
        {"a paid area is passed over",
         {machineFixed, 1, false, {engineFixed, hull}, {speed}},
         "Repair the hull — 180/180 iron • 3/40 gold"},
        {"then the upgrade nearest to paid",
         {machineFixed, 2, true, {engineFixed}, {speed, oxygen, maxed}},
         "Upgrade oxygen to level 3 — 30/30 iron • 10/20 nickel"},
        {"more carried than asked reads as asked",
         {machineFixed, 2, true, {}, {{"Speed", 4, false, {{ResourceType::GOLD, 99, 40}}}}},
         "Upgrade speed to level 4 — 40/40 gold"},
        {"everything done", {machineFixed, 2, true, {engineFixed}, {maxed}}, "The ship is whole — fly on!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GoalText(c.state), c.text) << c.what;
}

TEST(GoalTextTest, AreasAreNamedByTheirRoomOrTheirObject)
{
    // The rows fix an order of preference. A room text wins and is put in lower case ("CREW
    // QUARTERS"); then come the words left in the object's name around "Stash Area" ("Hull",
    // "Machine"), even when there is a parent; then the parent, where the name holds only a ship
    // level ("Bridge"). With none of these the name is "ship".
    struct Case
    {
        const char* object;
        const char* parent;
        const char* room;
        const char* name;
    } cases[] = {
        {"Machine Stash Area", "", "", "machine"},
        {"Ship Level 1 Stash Area Hull", "Spaceship", "", "hull"},
        {"Ship Level 1 Stash Area Cargo Bay", "Spaceship", "", "cargo bay"},
        {"Ship Level 2 Stash Area", "Bridge", "", "bridge"},
        {"Room A Stash Area", "Room A", "CREW QUARTERS", "crew quarters"},
        {"Stash Area", "", "", "ship"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GoalAreaName(c.object, c.parent, c.room), c.name) << c.object;
}

const std::filesystem::path ASSETS = STARWRECK_ASSET_DIR;

// The shipped level over a save that holds `flags` (set to 1) and `floats`.
class ShippedGoalBannerTest : public testing::Test
{
  protected:
    std::string BannerAfterLaunch(const std::vector<std::string>& flags,
                                  const std::vector<std::pair<std::string, float>>& floats = {})
    {
        // The new engine replaces the one from the previous call, so object pointers taken from
        // the old scene must not be used after this line.
        m_Engine = MakeEngine();
        // Flags and floats go into the store before the scene loads, so the level starts up from
        // them as it would from an earlier session.
        for (const std::string& key : flags)
            m_Engine->Store().SetInt(key, 1);
        for (const auto& [key, value] : floats)
            m_Engine->Store().SetFloat(key, value);
        m_Engine->Assets().LoadDirectory(ASSETS / "data");
        m_Engine->LoadScene(ASSETS / "scenes" / "level.json");
        RunFrames(*m_Engine, 2);
        return FindAny(m_Engine->GetScene(), "Goal Banner Text")->GetComponent<TextLabel>()->Text();
    }
    std::unique_ptr<Engine> m_Engine;
};

TEST_F(ShippedGoalBannerTest, FollowsTheSavedPaymentsThroughTheShipsLevels)
{
    EXPECT_EQ(BannerAfterLaunch({}), "Repair the machine — 0/20 iron");
    // The payment is stored as a float and shown as a whole number, 12 of the 20 iron asked.
    EXPECT_EQ(BannerAfterLaunch({}, {{"STASH_AREA_1_IRON_SPENT_KEY", 12}}),
              "Repair the machine — 12/20 iron");

    // Level 1: whatever areas it lists, in order, each with what it still asks.
    const std::string machine = "STASH_AREA_1_UNLOCKED_KEY";
    // Which area comes first and what it costs are level data, so the checks below look only at
    // the shape of the text.
    const std::string text = BannerAfterLaunch({machine}, {{"STASH_AREA_4_IRON_SPENT_KEY", 40}});
    // A search with rfind from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this prefix.
    EXPECT_EQ(text.rfind("Repair the ", 0), 0u) << text;
    EXPECT_NE(text.find(" — "), std::string::npos) << text;
    EXPECT_NE(text.find(" iron"), std::string::npos) << text;

    // Level 2 once every level-1 area is paid; then the upgrades.
    std::vector<std::string> level1{machine};
    // This is still the scene of the last launch, where level 1 is current. The area IDs have to
    // be collected before the next call to BannerAfterLaunch destroys that engine.
    auto* ship = FindAny(m_Engine->GetScene(), "Spaceship");
    ASSERT_NE(ship, nullptr);
    for (const StashArea* area : ship->GetComponent<Spaceship>()->CurrentLevelStashAreas())
        level1.push_back("STASH_AREA_" + std::to_string(area->ID()) + "_UNLOCKED_KEY");
    const std::string level2 = BannerAfterLaunch(level1);
    EXPECT_EQ(level2.rfind("Repair the bridge — 0/", 0), 0u) << level2;
    // Area 6 is the only addition to the save, and it alone moves the banner from the bridge to
    // the upgrades.
    level1.push_back("STASH_AREA_6_UNLOCKED_KEY");
    const std::string upgrades = BannerAfterLaunch(level1);
    EXPECT_EQ(upgrades.rfind("Upgrade ", 0), 0u) << upgrades;
}
} // namespace
