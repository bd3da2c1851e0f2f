// A newcomer's first session on the shipped level, in process and through the pointer only: the tutorial
// from the story to the first repair, then a walk into open space that runs the tank dry, the death and
// its loss popup, the revival, and a restart that finds the dropped ore where it fell.

#include "support/ShippedLevel.h"

#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "player/DropableResource.h"
#include "player/ObjectPositionSaver.h"
#include "player/Player.h"
#include "player/PlayerLife.h"
#include "player/PlayerOxygen.h"
#include "presentation/DeathPopup.h"
#include "resources/PlayerInventory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Built from __FILE__, so the script is found whatever the working directory is, but the source
// tree must be there at run time. The first parent_path() gives tests/game, the second tests.
const std::filesystem::path TUTORIAL_WALK =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "app" / "data" / "tutorial_walk.input";

// The helpers look their objects up by name on each call, so they work again after a second
// Launch().
class FirstSessionTest : public ShippedLevelFixture
{
  protected:
    // Plays a script through the pointer, frame by frame, then `settle` more seconds.
    void Play(InputScript script, double settle)
    {
        // Script times count from zero while the engine clock may already have run, so every time
        // fed is taken relative to this start.
        const double start = m_Engine->Clock().Time();
        const double end = start + script.Duration() + settle;
        while (m_Engine->Clock().Time() < end)
        {
            // Feeds up to the end of the coming frame, so that what falls due within it is queued
            // before Frame() runs.
            script.Feed(m_Engine->Clock().Time() - start + FRAME, m_Engine->GetInput());
            m_Engine->Frame(FRAME);
        }
    }

    // Sums over every kind of resource, so a loss shows whichever kind it hits.
    float Carried()
    {
        float total = 0.0f;
        for (const auto& entry : Get<Player>("Astronaut").Inventory()->Resources())
            total += entry->Amount();
        return total;
    }
    // The list is a copy, but its pointers still refer to pickups of the running level.
    std::vector<DropableResource*> Pickups()
    {
        return Get<ObjectPositionSaver>("Pickups").DropableResources();
    }

    std::vector<std::string> TutorialReports(const LogCapture& log)
    {
        std::vector<std::string> reports;
        // rfind() from position 0 matches only at the start of the line, which keeps other
        // analytics lines such as PlayerDeath out.
        for (const LogLine& line : log.Lines())
            if (line.Text.rfind("[Analytics] Tutorial", 0) == 0)
                reports.push_back(line.Text);
        return reports;
    }
};

TEST_F(FirstSessionTest, TutorialThenDeathInSpaceThenTheDropsWaitWhereTheyFell)
{
    // Capturing starts before Launch(), so reports made while the level starts are kept too.
    LogCapture log;
    Launch();
    Play(InputScript::Load(TUTORIAL_WALK), 1.0);

    // Order counts, and steps overlap: 02 starts before 01 finishes, and 04 before 03 does.
    const std::vector<std::string> expected = {
        "[Analytics] Tutorial Started (01-Story)",  "[Analytics] Tutorial Started (02-Machine)",
        "[Analytics] Tutorial Finish (01-Story)",   "[Analytics] Tutorial Finish (02-Machine)",
        "[Analytics] Tutorial Started (03-Mining)", "[Analytics] Tutorial Started (04-Repair)",
        "[Analytics] Tutorial Finish (03-Mining)",  "[Analytics] Tutorial Finish (04-Repair)"};
    ASSERT_EQ(TutorialReports(log), expected);
    EXPECT_TRUE(Get<PlayerLife>("Astronaut").IsAlive()) << "the tutorial walk never runs the tank dry";
    EXPECT_TRUE(Object("Oxygen Bar").ActiveInHierarchy()) << "leaving the deck showed the tank";

    // Out into the field, down past the nodes, and stay there mining until the air is gone.
    PlayerLife& life = Get<PlayerLife>("Astronaut");
    // No real load is negative: if the death event never came, the -1 would spoil the count of
    // drops below.
    float carriedAtDeath = -1.0f;
    float carriedBeforeDeath = 0.0f;
    // Both loads are read inside the events. The comparison below needs the loss already taken
    // when OnDeath runs, and nothing mined between the low-oxygen event and the death.
    life.OnDeath.Subscribe(life.LifeReference(), [&](PlayerLife*) { carriedAtDeath = Carried(); });
    Get<PlayerOxygen>("Astronaut")
        .OnOxygenLow.Subscribe(life.LifeReference(), [&] { carriedBeforeDeath = Carried(); });
    Play(InputScript::Parse("press 270 480\nhold 0.3\nmove 270 380 0.2\nhold 5\nrelease\n", "space walk"),
         0.0);
    // Stops at the first frame without life; the limit of 3600 frames keeps a death that never
    // comes from hanging the test.
    for (int i = 0; i < 60 * 60 && life.IsAlive(); ++i)
        m_Engine->Frame(FRAME);
    ASSERT_FALSE(life.IsAlive()) << "a minute in space empties the tank and the extra time";
    EXPECT_EQ(log.Count("[Analytics] PlayerDeath"), 1);
    ASSERT_GT(carriedBeforeDeath, 0.0f) << "the walk mined something to lose";
    // Copied now, because the revival puts the astronaut back at the spawn point.
    const glm::vec3 fellAt = Object("Astronaut").Node().Position();
    const std::vector<DropableResource*> dropped = Pickups();
    ASSERT_FALSE(dropped.empty()) << "a share of " << carriedBeforeDeath << " carried units was dropped";
    // With 10 units carried at the low-oxygen event and 7 at death, three pickups must lie there.
    EXPECT_FLOAT_EQ(static_cast<float>(dropped.size()), carriedBeforeDeath - carriedAtDeath)
        << "every unit lost lies on the ground as one pickup";

    RunUntil([&] { return Object("Death Popup").ActiveSelf(); }, 60 * 3);
    ASSERT_TRUE(Object("Death Popup").ActiveSelf()) << "the loss popup follows the death";
    EXPECT_TRUE(Object("Death Popup Loss IRON").ActiveSelf()) << "iron was carried, so its loss is listed";
    Get<DeathPopup>("Death Popup").Close();
    RunUntil([&] { return life.IsAlive(); }, 60 * 3);
    ASSERT_TRUE(life.IsAlive());
    EXPECT_EQ(Object("Astronaut").Node().Position(), Object("Player Spawn").Node().Position());
    const std::vector<std::string> reports = TutorialReports(log);
    // The same capture still holds the eight tutorial reports, so they are skipped. The ASSERT_EQ
    // above guarantees that many exist.
    const std::vector<std::string> oxygen(reports.begin() + static_cast<long>(expected.size()),
                                          reports.end());
    EXPECT_EQ(oxygen, (std::vector<std::string>{"[Analytics] Tutorial Started (Custom01-Oxygen)",
                                                "[Analytics] Tutorial Failed (Custom01-Oxygen)",
                                                "[Analytics] Tutorial Started (Custom01-Oxygen)"}))
        << "the low tank starts the oxygen step, the death fails it, the revival starts it again";

    // Only positions are kept for the comparison after the restart; the pointers in dropped belong
    // to the run before it.
    std::vector<glm::vec3> where;
    for (DropableResource* drop : dropped)
    {
        where.push_back(drop->Node().Position());
        EXPECT_NEAR(where.back().y, fellAt.y, 1e-4f);
    }

    // A restart: the same pickups, at the same places, and walking over them brings the ore back.
    Launch();
    const std::vector<DropableResource*> respawned = Pickups();
    // Must stop the test on a mismatch, since the loop below indexes both lists together.
    ASSERT_EQ(respawned.size(), where.size());
    for (size_t i = 0; i < where.size(); ++i)
        EXPECT_EQ(respawned[i]->Node().Position(), where[i]) << "pickup " << i;
    // Taken after the restart, so whatever was still carried does not count as picked up.
    const float before = Carried();
    for (const glm::vec3& at : where)
    {
        MoveTo(at);
        RunFrames(*m_Engine, 3);
    }
    RunFrames(*m_Engine, 90); // the last flights land
    EXPECT_TRUE(Pickups().empty());
    // Each pickup is worth one unit: 2 carried and 3 collected must give 5.
    EXPECT_FLOAT_EQ(Carried(), before + static_cast<float>(where.size()));
}
} // namespace
