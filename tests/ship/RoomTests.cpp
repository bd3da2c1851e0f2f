// Rooms coloured by their stash area's state and the player's presence, their repair and cutscene,
// the analytics of a repair across restarts, and cost areas paid in one step.

#include "ShipScene.h"

#include "platform/render/MeshRenderer.h"
#include "platform/render/TextLabel.h"
#include "ship/CostArea.h"
#include "ship/StashArea.h"

#include <gtest/gtest.h>

namespace
{
using Strings = std::vector<std::string>;

// Drives rooms, their repair reports and a cost area through small scenes built in memory, and
// checks them by colours, noted events and log lines. Both fixtures relaunch over one save file,
// so a test can pay, restart and see what the save brings back. Scene events reach the record
// through the probe's sink, and a launch empties that record once the scene has loaded, so it
// holds only what later frames do. The log capture is not emptied by a launch, so a test that
// compares reports across runs clears it itself.
const glm::vec3 STASH{10, 0, 0};

class RoomTest : public ShipSceneTest
{
  protected:
    static void SetUpTestSuite() { RegisterShipTestTypes(); }

    // Room A stands around Stash A; Room Far, repaired by the same area, far from it.
    void Launch(const std::vector<std::pair<std::string, float>>& cost)
    {
        // Only the cost is set here; the area keeps its default place, which has to stay equal to
        // STASH, since the tests walk the player there and Room A is centred on it.
        ShipSceneTest::Launch(ShipScene({StashObject({.Cost = cost}), RoomObject("Room A", "Stash A", STASH),
                                         RoomObject("Room Far", "Stash A", {0, 0, -60}, "Far")}));
        m_Record.clear();
    }

    // Reads the room's state colour from its name plate, after checking that the strip's second
    // material has the same one and that its first is still the authored white.
    glm::vec4 Colour(const std::string& room)
    {
        const glm::vec4 label = Get<TextLabel>(room + " Label").Color();
        const glm::vec4 strip = Get<MeshRenderer>(room + " Strip").SharedMaterial(1).GetColor();
        EXPECT_EQ(label, strip) << room << ": the plate and the strip agree";
        EXPECT_EQ(Get<MeshRenderer>(room + " Strip").SharedMaterial(0).GetColor(), glm::vec4(1.0f))
            << "only the strip's second slot is recoloured";
        return label;
    }
    Strings RoomReports()
    {
        Strings reports;
        for (const std::string& line : m_Log.Texts(LogLevel::Debug))
            if (line.rfind("[Analytics] RoomFix:", 0) == 0)
                reports.push_back(line.substr(12));
        return reports;
    }
};

TEST_F(RoomTest, TheColourFollowsThePaymentAndThePlayer)
{
    Launch({{"IRON", 5.0f}});
    Frames(1);
    EXPECT_EQ(Colour("Room A"), LOCKED);

    // Two iron against a price of five: a payment can start but cannot finish, which holds the
    // room in its unlocking state.
    Inventory().AddResource(ResourceType::IRON, 2.0f);
    MoveTo(STASH);
    Seconds(1.1f); // past the charge
    EXPECT_EQ(Colour("Room A"), UNLOCKING);
    MoveAway(); // before the price is paid
    Frames(2);
    EXPECT_EQ(Colour("Room A"), LOCKED);

    // Five more cover the whole price by themselves, so the unlock does not depend on how much was
    // dripped before the player left.
    Inventory().AddResource(ResourceType::IRON, 5.0f);
    MoveTo(STASH);
    RunUntil([&] { return Get<StashArea>("Stash A").IsUnlocked(); }, 600);
    Frames(2);
    EXPECT_EQ(Colour("Room A"), INSIDE)
        << "repaired with the player inside; the last drip stop no longer recolours";
    // The same area repairs this room too, but the player is 60 units away from it, so it shows
    // the plain unlocked colour.
    EXPECT_EQ(Colour("Room Far"), UNLOCKED);
    EXPECT_EQ(std::count(m_Record.begin(), m_Record.end(), "Room A cutscene"), 1);
    EXPECT_EQ(std::count(m_Record.begin(), m_Record.end(), "Room A item fixed"), 1);
    MoveAway();
    Frames(2);
    EXPECT_EQ(Colour("Room A"), UNLOCKED);

    // Repaired for good: the next start begins repaired, with its items fixed and no cutscene.
    Launch({{"IRON", 5.0f}});
    // The already-unlocked event and the item's fix arrive in this first frame, after the launch
    // has emptied the record. The astronaut is back at the origin, outside the room.
    Frames(1);
    EXPECT_EQ(Colour("Room A"), UNLOCKED);
    EXPECT_EQ(std::count(m_Record.begin(), m_Record.end(), "Room A already"), 1);
    EXPECT_EQ(std::count(m_Record.begin(), m_Record.end(), "Room A item fixed"), 1);
    EXPECT_EQ(std::count(m_Record.begin(), m_Record.end(), "Room A cutscene"), 0);
    MoveTo(STASH);
    Frames(2);
    EXPECT_EQ(Colour("Room A"), INSIDE);
}

TEST_F(RoomTest, AnalyticsReportEachKindPaidUpWhileListeningThenTheRepair)
{
    Launch({{"IRON", 2.0f}, {"GOLD", 1.0f}});
    Inventory().AddResource(ResourceType::IRON, 2.0f);
    MoveTo(STASH);
    Seconds(2.0f);
    // Both rooms listen to the one area, so a kind paid up gives two lines. Gold is still owed, so
    // neither room reports that it is fixed.
    EXPECT_EQ(RoomReports(), (Strings{"RoomFix:Lab:IRON", "RoomFix:Far:IRON"}));

    m_Log.Clear();
    Launch({{"IRON", 2.0f}, {"GOLD", 1.0f}});
    // Gold alone completes the price, because the two iron paid before the restart come back from
    // the save.
    Inventory().AddResource(ResourceType::GOLD, 1.0f);
    MoveTo(STASH);
    RunUntil([&] { return Get<StashArea>("Stash A").IsUnlocked(); }, 600);
    EXPECT_EQ(RoomReports(),
              (Strings{"RoomFix:Lab:GOLD", "RoomFix:Far:GOLD", "RoomFix:Lab:Fixed", "RoomFix:Far:Fixed"}))
        << "iron, paid up in the earlier run, is not reported again";

    m_Log.Clear();
    Launch({{"IRON", 2.0f}, {"GOLD", 1.0f}});
    Seconds(1.0f);
    EXPECT_TRUE(RoomReports().empty()) << "a room repaired at start reports nothing";
}

// Builds a cost area whose labels cover three cases: kinds with a price (3 iron, 2 nickel), a kind
// priced at zero (gold) and a kind the price leaves out (platinum). Each label's name must match
// its entry in m_ResourcesCost.
nlohmann::json CostAreaObject()
{
    nlohmann::json labels = nlohmann::json::array();
    nlohmann::json labelObjects = nlohmann::json::array();
    for (const char* kind : {"IRON", "GOLD", "NICKEL", "PLATINUM"})
    {
        labels.push_back(std::string("Cost ") + kind);
        labelObjects.push_back(CostLabel(std::string("Cost ") + kind, kind));
    }
    return {{"name", "Cost Area"},
            {"position", {0, 0, -30}},
            {"components",
             {{{"type", "CostArea"},
               {"m_ID", 7},
               {"m_OnUnlock", {Note("cost unlock")}},
               {"m_PlayerInventory", "PlayerInventory"},
               {"m_Cost", Price({{"IRON", 3.0f}, {"GOLD", 0.0f}, {"NICKEL", 2.0f}})},
               {"m_Content", "Cost Content"},
               {"m_ResourcesCost", labels}},
              {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {3, 1, 3}}}}},
            {"children", {{{"name", "Cost Content"}, {"active", false}, {"children", labelObjects}}}}};
}

class CostAreaTest : public ShipSceneTest
{
  protected:
    static void SetUpTestSuite() { RegisterShipTestTypes(); }
    void Launch()
    {
        ShipSceneTest::Launch(ShipScene({CostAreaObject()}));
        m_Record.clear();
        Frames(1);
    }
    CostArea& Area() { return Get<CostArea>("Cost Area"); }
    bool ContentShown() { return Object("Cost Content").ActiveSelf(); }
    // Reads the label's own active flag, so it can answer true while the panel above it is hidden.
    bool LabelShown(const std::string& kind) { return Object("Cost " + kind).ActiveSelf(); }
    const glm::vec3 m_Zone{0, 0, -30};
};

TEST_F(CostAreaTest, ShowsThePriceTakesItWholeOnceAndStaysUnlocked)
{
    Launch();
    EXPECT_TRUE(LabelShown("IRON"));
    EXPECT_TRUE(LabelShown("NICKEL"));
    EXPECT_FALSE(LabelShown("GOLD")) << "a zero entry";
    EXPECT_FALSE(LabelShown("PLATINUM")) << "not in the price";
    EXPECT_EQ(Get<TextLabel>("Cost NICKEL").Text(), "2");
    MoveTo(m_Zone);
    Frames(2);
    EXPECT_TRUE(ContentShown());

    // One unit short: nothing is taken.
    Inventory().AddResource(ResourceType::IRON, 4.0f);
    Inventory().AddResource(ResourceType::NICKEL, 1.0f);
    int updates = 0;
    Inventory().OnResourcesUpdated.Subscribe([&] { ++updates; });
    Area().TryToUnlock();
    EXPECT_EQ(updates, 0);
    EXPECT_FALSE(Area().IsUnlocked());
    EXPECT_EQ(Held(ResourceType::IRON), 4.0f);

    Inventory().AddResource(ResourceType::NICKEL, 1.0f);
    // Adding the nickel may itself count as an update, so the counter restarts just before the
    // payment.
    updates = 0;
    // The probe now also notes the saved flag and the store's pending changes at the moment of the
    // event. "flag 1 pending 0" proves that the unlock was written out before listeners ran.
    EventProbe::Sink() = [this](const std::string& text)
    {
        Record(fmt::format("{}: flag {} pending {}", text, Store().GetInt("COST_AREA_7_UNLOCKED_KEY"),
                           Store().PendingChanges()));
    };
    Area().TryToUnlock();
    // Iron and nickel make two; the zero gold entry brings no update.
    EXPECT_EQ(updates, 2) << "one update per kind of the price";
    // 4 iron less 3 leaves 1, and 1 + 1 nickel less 2 leaves none.
    EXPECT_EQ(Held(ResourceType::IRON), 1.0f);
    EXPECT_EQ(Held(ResourceType::NICKEL), 0.0f);
    EXPECT_EQ(TakeRecord(), (Strings{"cost unlock: flag 1 pending 0"}));
    EXPECT_FALSE(ContentShown());

    // Unlocked: the zone no longer shows the panel, and the price is never taken again.
    MoveAway();
    Frames(2);
    MoveTo(m_Zone);
    Frames(2);
    EXPECT_FALSE(ContentShown());
    Inventory().AddResource(ResourceType::IRON, 5.0f);
    Inventory().AddResource(ResourceType::NICKEL, 5.0f);
    Area().TryToUnlock();
    // The 1 iron left over plus the 5 just added: nothing was taken.
    EXPECT_EQ(Held(ResourceType::IRON), 6.0f);
    EXPECT_TRUE(m_Record.empty());

    // The next start runs the unlock again and leaves the labels as authored.
    Launch();
    EXPECT_EQ(TakeRecord(), (Strings{"cost unlock: flag 1 pending 0"}));
    EXPECT_EQ(Get<TextLabel>("Cost NICKEL").Text(), "");
    // The first run hid this label for its zero price; an area that starts unlocked skips that
    // step.
    EXPECT_TRUE(LabelShown("GOLD"));
}
} // namespace
