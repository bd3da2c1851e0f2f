// Engine-room piles mirroring the carried amount: shown at once at start, flown in on boarding, shrunk
// away from the top when the amount drops; and the engine reacting to each unit landing in its area.

#include "ShipScene.h"

#include "platform/animation/Animator.h"
#include "ship/EngineAnimatorController.h"
#include "ship/ResourcePile.h"
#include "ship/ResourcePileItem.h"
#include "ship/StashArea.h"

#include <gtest/gtest.h>

namespace
{
// Plays an iron pile of eight models in a small ship scene, together with an engine, an interior
// and a stash. Tests launch with a saved amount, then add or remove iron or move the player, and
// Changes notes which model appeared or vanished and when. Those notes are compared with an
// expected order and with a gap of a tenth of a second. This count sizes the scene as well as the
// scans in Shown and Changes, so the three always agree.
constexpr int MODELS = 8;
const glm::vec3 ABOARD{0, 0, 40};
// Used both to place the stash and to move the player, so going here puts the player in its area.
const glm::vec3 STASH{20, 0, 0};

nlohmann::json Pile()
{
    nlohmann::json items = nlohmann::json::array();
    nlohmann::json models = nlohmann::json::array();
    for (int i = 0; i < MODELS; ++i)
    {
        const std::string name = "Model " + std::to_string(i);
        // Listed in the same order as the heights, so index i is the model at 0.5 * i, counted
        // from the bottom.
        items.push_back(name);
        // Models start inactive, so any that show were switched on by the pile. The scale is 2 and
        // not the usual 1, so a size wrongly put back to 1 after hiding would be noticed.
        models.push_back(
            {{"name", name},
             {"active", false},
             {"position", {0, 0.5 * i, 0}},
             {"scale", {2, 2, 2}},
             {"components",
              {{{"type", "ResourcePileItem"}, {"m_Duration", 0.25}, {"m_Curve", {{0, 0}, {1, 1}}}}}}});
    }
    return {{"name", "Iron Pile"},
            {"position", {3, 0, 42}},
            {"components",
             {{{"type", "ResourcePile"},
               {"m_Type", "IRON"},
               {"m_Items", items},
               {"m_PlayerInventory", "PlayerInventory"}}}},
            {"children", models}};
}

nlohmann::json EngineObject()
{
    // The controller and the animator sit on the same object, which is why m_Animator names the
    // engine itself.
    return {{"name", "Engine"},
            {"components",
             {{{"type", "EngineAnimatorController"}, {"m_Animator", "Engine"}, {"m_StashArea", "Stash A"}},
              {{"type", "Animator"}}}}};
}

class ResourcePileTest : public ShipSceneTest
{
  protected:
    static void SetUpTestSuite() { RegisterShipTestTypes(); }

    // Launches with `carried` iron in the save.
    void Launch(float carried)
    {
        // The cost of 50 is more than any test here carries, so the stash can take all the iron
        // and still not be paid off.
        const nlohmann::json scene = ShipScene({Pile(), EngineObject(), Interior("Interior", 0),
                                                StashObject({.Cost = {{"IRON", 50.0f}}, .Position = STASH})});
        ShipSceneTest::Launch(scene);
        // Written between two launches of the same scene, so the second one starts with the amount
        // already saved.
        Store().SetFloat("Player_IRON_KEY", carried);
        ShipSceneTest::Launch(scene);
        Frames(1);
    }
    ResourcePileItem& Model(int i) { return Get<ResourcePileItem>("Model " + std::to_string(i)); }
    std::vector<int> Shown()
    {
        std::vector<int> shown;
        for (int i = 0; i < MODELS; ++i)
            if (Model(i).IsShown())
                shown.push_back(i);
        return shown;
    }
    std::vector<int> Models(int from, int to) // from..to-1
    {
        std::vector<int> list;
        for (int i = from; i < to; ++i)
            list.push_back(i);
        return list;
    }
    // Does `act`, runs `seconds` and notes, per model, the time it turned shown or stopped counting as
    // shown.
    std::vector<std::pair<int, double>> Changes(float seconds, const std::function<void()>& act = {})
    {
        std::vector<std::pair<int, double>> changes;
        std::vector<int> before = Shown();
        const double start = Now();
        // Compares with the previous look and then replaces it, so each change is noted once.
        // Changes seen together get the same time and are listed by rising index.
        auto note = [&]
        {
            const std::vector<int> now = Shown();
            for (int i = 0; i < MODELS; ++i)
                if ((std::count(before.begin(), before.end(), i) > 0) !=
                    (std::count(now.begin(), now.end(), i) > 0))
                    changes.push_back({i, Now() - start});
            before = now;
        };
        if (act)
        {
            act();
            // A look before any frame runs catches a model that changes within the action itself,
            // at time zero.
            note();
        }
        // Only whole frames are run; a remainder shorter than a frame is cut off.
        for (int f = 0, n = static_cast<int>(seconds / FRAME); f < n; ++f)
        {
            Frames(1);
            note();
        }
        return changes;
    }
    // Takes the amount to be left, not the amount to remove: with 20 held, Drop(10) removes 10 and
    // a following Drop(5) removes 5.
    void Drop(float to) { Inventory().RemoveResouce(ResourceType::IRON, Held(ResourceType::IRON) - to); }
    void ExpectSpacedByATenth(const std::vector<std::pair<int, double>>& changes,
                              const std::vector<int>& order)
    {
        // Ends this helper on a mismatch, so the loop below cannot read past the end of the
        // changes.
        ASSERT_EQ(changes.size(), order.size());
        for (size_t i = 0; i < order.size(); ++i)
        {
            EXPECT_EQ(changes[i].first, order[i]);
            if (i > 0)
            {
                // Changes are only seen after a frame, so a gap may run up to one frame over 0.1 s
                // but not under it, apart from rounding.
                EXPECT_GE(changes[i].second - changes[i - 1].second, 0.1 - 1e-4) << i;
                EXPECT_LE(changes[i].second - changes[i - 1].second, 0.1 + FRAME + 1e-4) << i;
            }
        }
    }
};

TEST_F(ResourcePileTest, ShowsTheCarriedModelsAtOnceAtStartWithoutFlights)
{
    Launch(3);
    EXPECT_EQ(Shown(), Models(0, 3));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Model(i).Node().LocalPosition(), glm::vec3(0, 0.5f * i, 0)) << "in place, not flying";
    EXPECT_EQ(Get<ResourcePile>("Iron Pile").CurrentResources(), 3.0f);
}

TEST_F(ResourcePileTest, BoardingFliesTheMissingModelsInATenthOfASecondApart)
{
    Launch(3);
    Inventory().AddResource(ResourceType::IRON, 3.0f);
    Frames(10);
    EXPECT_EQ(Shown(), Models(0, 3)) << "a rise waits for the next boarding";
    MoveTo(ABOARD);
    // One second leaves room for three starts a tenth apart and the 0.25 s flight of the last one,
    // so the model is at rest when its place is checked.
    const auto changes = Changes(1.0f);
    ExpectSpacedByATenth(changes, {3, 4, 5});
    EXPECT_EQ(Shown(), Models(0, 6));
    EXPECT_EQ(Model(5).Node().LocalPosition(), glm::vec3(0, 2.5f, 0)) << "landed on its place";
    EXPECT_EQ(Get<ResourcePile>("Iron Pile").CurrentResources(), 6.0f);
}

TEST_F(ResourcePileTest, ADropHidesFromTheTopDownOnlyBelowTheModelCount)
{
    Launch(20);
    EXPECT_EQ(Shown(), Models(0, 8));
    // 10 is still above the eight models, so nothing may change.
    Drop(10);
    Frames(30);
    EXPECT_EQ(Shown(), Models(0, 8)) << "still more than the pile can show";
    // From 10 to 5 the pile has three models too many, and they go from the top: 7, 6, 5.
    ExpectSpacedByATenth(Changes(1.0f, [&] { Drop(5); }), {7, 6, 5});
    EXPECT_EQ(Shown(), Models(0, 5));
    for (int i = 5; i < 8; ++i)
    {
        EXPECT_FALSE(Model(i).Object().ActiveSelf()) << i;
        EXPECT_EQ(Model(i).Node().LocalScale(), glm::vec3(2.0f)) << "the size is back for the next showing";
    }
}

TEST_F(ResourcePileTest, AQuickSecondDropHidesEachModelOnce)
{
    Launch(8);
    Drop(7);
    // A single frame lies between the drops, so the second arrives while the first has barely
    // begun to play out; each must still hide just one model.
    Frames(1);
    Drop(6);
    Frames(60);
    EXPECT_EQ(Shown(), Models(0, 6));
    EXPECT_EQ(Get<ResourcePile>("Iron Pile").CurrentResources(), 6.0f);
    Drop(4);
    Frames(60);
    EXPECT_EQ(Shown(), Models(0, 4)) << "the pile never shows more than is carried";
    EXPECT_EQ(Model(7).Node().LocalScale(), glm::vec3(2.0f)) << "a model hidden once keeps its size";
}

TEST_F(ResourcePileTest, PayingTheCarriedKindEmptiesThePileFromTheTopAndTheEngineReactsPerLanding)
{
    Launch(5);
    Animator& engine = Get<Animator>("Engine");
    int triggersAtLastSpend = -1;
    Get<StashArea>("Stash A").OnSpendResource.Subscribe(
        [&]
        {
            // Nothing held means the last unit has just left the player, so this keeps the number
            // of engine triggers at that moment.
            if (Held(ResourceType::IRON) == 0.0f)
                triggersAtLastSpend =
                    engine.TriggerCount(EngineAnimatorController::RESOURCE_COLLECTED_PARAMETER);
        });
    MoveTo(STASH);
    // Five units are paid, so the models go in the order 4, 3, 2, 1, 0.
    const auto changes = Changes(3.0f);
    ASSERT_EQ(changes.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(changes[i].first, 4 - i);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(engine.TriggerCount("ResourceCollected"), 5);
    // When the last unit leaves it has yet to land, so its trigger must still be missing from the
    // count.
    EXPECT_LT(triggersAtLastSpend, 5) << "the engine reacts when a unit lands, not when it leaves";
}
} // namespace
