// The ship's level from the save and its rise when the last level-1 stash area unlocks, the progression
// bar, presence over overlapping interior volumes, and doors that lock without opening.

#include "ShipScene.h"

#include "foundation/SaveKeys.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/Image.h"
#include "ship/SpaceshipDoor.h"
#include "ship/StashArea.h"

#include <gtest/gtest.h>

namespace
{
using Strings = std::vector<std::string>;

const glm::vec3 INSIDE_BOTH{2, 0, 40};   // in both interior volumes
const glm::vec3 INSIDE_FIRST{-4, 0, 40}; // in the first only

nlohmann::json ProgressionBar()
{
    // The fill starts at 0.5, a value no test expects, so a reading of 0 or 0.75 must have been
    // written by the bar.
    return {{"name", "Progression Bar"},
            {"components",
             {{{"type", "SpaceshipProgressionBar"},
               {"m_LevelFrom", "Level From"},
               {"m_LevelTo", "Level To"},
               {"m_Fill", "Bar Fill"}}}},
            {"children",
             {{{"name", "Level From"}, {"components", {{{"type", "TextLabel"}}}}},
              {{"name", "Level To"}, {"components", {{{"type", "TextLabel"}}}}},
              {{"name", "Bar Fill"}, {"components", {{{"type", "Image"}, {"fillAmount", 0.5}}}}}}}};
}

nlohmann::json Door()
{
    // The trigger reaches 1 unit to each side of the doorway, while the blocker sits 6 units off,
    // so enabling it never pushes against a player standing in the trigger. It starts disabled, as
    // the door starts unlocked.
    return {{"name", "Door"},
            {"position", {0, 0, -20}},
            {"components",
             {{{"type", "SpaceshipDoor"}, {"m_Animator", "Door"}, {"m_LockCollider", "Door Blocker"}},
              {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 1, 2}}},
              {{"type", "Animator"}}}},
            {"children",
             {{{"name", "Door Blocker"},
               {"position", {6, 0, 0}},
               {"components", {{{"type", "BoxCollider"}, {"enabled", false}, {"size", {1, 1, 1}}}}}}}}};
}

class SpaceshipTest : public ShipSceneTest
{
  protected:
    static void SetUpTestSuite() { RegisterShipTestTypes(); }

    // Level 1: A (outside) and B (inside the ship, repairing a room); level 2: C.
    void Launch()
    {
        // Can be called again within a test to act as a restart: the scene is built anew, while
        // what was saved in the store still counts.
        ShipSceneTest::Launch(ShipScene(
            {StashObject({.Name = "Stash A", .Id = 1, .Cost = {{"IRON", 4.0f}}}),
             StashObject({.Name = "Stash B", .Id = 2, .Cost = {{"IRON", 2.0f}}, .Position = {2, 0, 44}}),
             StashObject({.Name = "Stash C", .Id = 3, .Cost = {{"GOLD", 5.0f}}, .Position = {30, 0, 0}}),
             RoomObject("Room B", "Stash B", {2, 0, 44}), Interior("Interior 1", 0),
             Interior("Interior 2", 4), ProgressionBar(), Door()},
            {{"Stash A", "Stash B"}, {"Stash C"}}));
        // Drops what was recorded up to now, and then subscribes afresh because the reloaded scene
        // has a new ship. The log is not cleared here; a test that counts reports after a restart
        // has to do that itself.
        m_Record.clear();
        Ship().OnPlayerEntered.Subscribe([this] { Record("aboard"); });
        Ship().OnPlayerExit.Subscribe([this] { Record("ashore"); });
        Ship().OnLevelUp.Subscribe(
            [this]
            {
                // Notes the animator's level and whether the report was sent at the moment of the
                // event, so the order of those steps becomes part of the recorded text.
                Record(fmt::format("level up to {} (Level {}, analytics {})", Ship().CurrentLevel(),
                                   Get<Animator>("Spaceship").GetInteger("Level"),
                                   m_Log.Contains("[Analytics] Spaceship:Level02") ? "sent" : "not yet"));
            });
    }
    // Writes the save entry directly, for example STASH_AREA_1_IRON_SPENT_KEY, without going
    // through the stash area or the inventory. The kind must be spelled as in the area's cost.
    void Pay(int stashId, const std::string& kind, float units)
    {
        Store().SetFloat("STASH_AREA_" + std::to_string(stashId) + "_" + kind + "_SPENT_KEY", units);
    }
    // Sets the saved flag without running the unlock, so no cutscene or level-up follows from it.
    void Unlock(int stashId) { SaveKeys::SetFlag(Store(), SaveKeys::StashUnlocked(stashId)); }

    Spaceship& Ship() { return Get<Spaceship>("Spaceship"); }
    std::string Text(const std::string& label) { return Get<TextLabel>(label).Text(); }
    float Fill() { return Get<Image>("Bar Fill").fillAmount; }
    bool BarShown() { return Object("Progression Bar").ActiveSelf(); }
};

TEST_F(SpaceshipTest, AFreshGameIsAtLevelOneAndTheBarShowsOneToTwoEmpty)
{
    Launch();
    EXPECT_EQ(Ship().CurrentLevel(), 1);
    EXPECT_EQ(Ship().NextLevel(), 2);
    EXPECT_EQ(Get<Animator>("Spaceship").GetInteger("Level"), 1);
    EXPECT_FALSE(BarShown()) << "hidden until the player is aboard";
    MoveTo(INSIDE_BOTH);
    Frames(10);
    EXPECT_TRUE(BarShown());
    EXPECT_EQ(Text("Level From"), "1");
    EXPECT_EQ(Text("Level To"), "2");
    // The scene gave the fill 0.5, so zero shows that the bar computed it.
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
}

TEST_F(SpaceshipTest, TheBarShowsTheMeanProgressOfTheCurrentLevelsAreas)
{
    Launch();
    Pay(1, "IRON", 4.0f);
    Unlock(1);
    Pay(2, "IRON", 1.0f);
    MoveTo(INSIDE_FIRST);
    Frames(10);
    // Area A is 4 of 4 paid and area B 1 of 2, so the mean is (1 + 0.5) / 2 = 0.75. Adding up
    // units would give 5 / 6, and counting the level-2 area as well would give 0.5.
    EXPECT_FLOAT_EQ(Fill(), 0.75f);
}

TEST_F(SpaceshipTest, TheLastLevelOneUnitRaisesTheShipInsideTheUnlockAndTheRoomsCutsceneWaitsItsTurn)
{
    Launch();
    Pay(1, "IRON", 4.0f);
    Unlock(1);
    // The flag was written behind the running scene's back, so a relaunch lets the ship start with
    // area A already unlocked. One of two areas is not enough to raise the level.
    Launch(); // area A was repaired in an earlier run
    EXPECT_EQ(Ship().CurrentLevel(), 1);
    // Exactly the 2 IRON that Stash B costs, so standing there can complete it.
    Inventory().AddResource(ResourceType::IRON, 2.0f);
    MoveTo({2, 0, 44}); // Stash B, inside the ship and the room
    RunUntil([&] { return Get<StashArea>("Stash B").IsUnlocked(); }, 600);
    Frames(30);
    // Removes all entries of this kind, so the expected list below deals with the cutscenes and
    // the level-up alone.
    std::erase(m_Record, "Room B item fixed");
    // Both cutscenes are asked for inside the one unlock; the room's waits for the ship's to end, so the
    // two never fight over the camera.
    EXPECT_EQ(m_Record, (Strings{"Stash A unlock", "aboard", "Stash B unlock", "ship cutscene",
                                 "level up to 2 (Level 2, analytics not yet)", "Stash B just-unlock",
                                 "ship cutscene end", "Room B cutscene", "Room B cutscene end"}));
    EXPECT_EQ(m_Log.Count("[Analytics] Spaceship:Level02"), 1);
    EXPECT_EQ(m_Log.Count("[Analytics] RoomFix:Lab:IRON"), 1);
    EXPECT_EQ(m_Log.Count("[Analytics] RoomFix:Lab:Fixed"), 1);
    EXPECT_EQ(Get<Animator>("Spaceship").GetInteger("Level"), 2);
    // The bar follows the level: 2 to MAX, over the level-2 area (nothing paid there).
    EXPECT_EQ(Text("Level From"), "2");
    // There are two level groups in this scene, so at level 2 no further number is left to show.
    EXPECT_EQ(Text("Level To"), "MAX");
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
    EXPECT_EQ(Ship().CurrentLevelStashAreas(), (std::vector<StashArea*>{&Get<StashArea>("Stash C")}));

    // A restart begins at level 2, with no cutscene and no report.
    m_Log.Clear();
    // The log was cleared before this launch, so a report sent while loading would be caught too.
    Launch();
    MoveTo(INSIDE_FIRST);
    Frames(30);
    EXPECT_EQ(Ship().CurrentLevel(), 2);
    EXPECT_EQ(Get<Animator>("Spaceship").GetInteger("Level"), 2);
    EXPECT_EQ(Text("Level To"), "MAX");
    EXPECT_EQ(std::count(m_Record.begin(), m_Record.end(), "ship cutscene"), 0);
    // Matches the common beginning of the report, so one for a different level would count as
    // well.
    EXPECT_EQ(m_Log.CountContaining("Spaceship:Level"), 0);
}

TEST_F(SpaceshipTest, OverlappingInteriorVolumesAnnounceOneBoardingAndOneLeaving)
{
    Launch();
    MoveTo(INSIDE_BOTH);
    Frames(2);
    EXPECT_EQ(TakeRecord(), (Strings{"aboard"}));
    EXPECT_TRUE(Ship().m_PlayerIsHere());
    MoveTo(INSIDE_FIRST);
    Frames(2);
    // Leaving the second volume while still in the first must not be announced; the earlier record
    // was already taken, so the list has to be empty.
    EXPECT_TRUE(m_Record.empty()) << "still inside one volume";
    MoveAway();
    Frames(2);
    EXPECT_EQ(TakeRecord(), (Strings{"ashore"}));
    EXPECT_FALSE(Ship().m_PlayerIsHere());
}

TEST_F(SpaceshipTest, AnUnmatchedExitDoesNotHideTheNextBoarding)
{
    Launch();
    // An exit with no entry before it must not push the presence below zero. At minus one, the
    // next entry would merely reach zero and the boarding would go unannounced.
    Ship().PlayerExit();
    EXPECT_TRUE(m_Record.empty());
    Ship().PlayerEntered();
    EXPECT_EQ(TakeRecord(), (Strings{"aboard"}));
    Ship().PlayerExit();
    EXPECT_EQ(TakeRecord(), (Strings{"ashore"}));
}

TEST_F(SpaceshipTest, ALockedDoorIgnoresThePlayerAndUnlockingDoesNotOpenIt)
{
    Launch();
    SpaceshipDoor& door = Get<SpaceshipDoor>("Door");
    Animator& animator = Get<Animator>("Door");
    Collider& blocker = *Object("Door Blocker").GetComponent<Collider>();
    const glm::vec3 doorway{0, 0, -20};

    MoveTo(doorway);
    Frames(2);
    EXPECT_TRUE(animator.GetBool("Open"));
    // Locking acts on the blocking collider and leaves the animator's state as it is.
    door.Lock();
    EXPECT_TRUE(blocker.Enabled());
    EXPECT_TRUE(animator.GetBool("Open")) << "locking an open door leaves it open";
    MoveAway();
    Frames(2);
    EXPECT_TRUE(animator.GetBool("Open")) << "a locked door ignores the player";
    door.Unlock();
    EXPECT_FALSE(blocker.Enabled());
    EXPECT_TRUE(animator.GetBool("Open"));
    // After unlocking, the door stays open until the trigger reports something, so the player has
    // to come and go once before it closes.
    MoveTo(doorway);
    Frames(2);
    MoveAway();
    Frames(2);
    EXPECT_FALSE(animator.GetBool("Open"));

    // The opposite case: the door is closed when locked, and the player steps into the doorway
    // while it ignores him.
    door.Lock();
    MoveTo(doorway);
    Frames(2);
    EXPECT_FALSE(animator.GetBool("Open"));
    door.Unlock();
    Frames(2);
    EXPECT_FALSE(animator.GetBool("Open")) << "not until the player enters again";
    // The player is already standing in the trigger, so he has to step out first for a new entry
    // to be reported.
    MoveAway();
    Frames(2);
    MoveTo(doorway);
    Frames(2);
    EXPECT_TRUE(animator.GetBool("Open"));
}
} // namespace
