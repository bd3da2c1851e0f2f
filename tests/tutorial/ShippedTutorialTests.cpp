// The tutorial as the shipped level wires it: what a fresh install hides, the doors it locks, and where
// the guide line points at each step a save can resume from.

#include "../resources/EconomyTestSupport.h"

#include "platform/render/LineRenderer.h"
#include "ship/SpaceshipDoor.h"
#include "ship/StashArea.h"
#include "tutorial/TutorialStoryTelling.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Both paths below are joined onto this folder: the data directory is loaded first, then the level
// that is built over it.
const std::filesystem::path ASSETS = STARWRECK_ASSET_DIR;
const char* const DOORS[] = {"Door Main", "Door Engine Room", "Door A", "Door B"};

class ShippedTutorialTest : public testing::Test
{
  protected:
    // The flags are stored before the scene loads, so the tutorial's components find them when
    // they start. The one frame at the end gives them that start, and the tests look at the state
    // it leaves.
    void Launch(const std::vector<std::string>& storedFlags)
    {
        m_Engine = MakeEngine();
        for (const std::string& key : storedFlags)
            m_Engine->Store().SetInt(key, 1);
        m_Engine->Assets().LoadDirectory(ASSETS / "data");
        m_Engine->LoadScene(ASSETS / "scenes" / "level.json");
        RunFrames(*m_Engine, 1);
    }
    SceneObject& Object(const std::string& name)
    {
        // FindAny returns hidden objects too, which the checks that something is not active depend
        // on.
        SceneObject* o = FindAny(m_Engine->GetScene(), name);
        if (!o)
            throw std::runtime_error("no object named " + name);
        return *o;
    }
    LineRenderer& Line() { return *Object("Tutorial Guide Line").GetComponent<LineRenderer>(); }
    bool LineShown() { return Object("Tutorial Guide Line").ActiveSelf(); }
    int LockedDoors()
    {
        int locked = 0;
        for (const char* door : DOORS)
            locked += Object(door).GetComponent<SpaceshipDoor>()->IsLocked() ? 1 : 0;
        return locked;
    }

    std::unique_ptr<Engine> m_Engine;
};

TEST_F(ShippedTutorialTest, AFreshInstallHidesTheSignsAndLocksEveryDoorWhenTheStoryEnds)
{
    Launch({});
    EXPECT_FALSE(Object("Exit Signs").ActiveSelf());
    EXPECT_FALSE(Object("Oxygen Bar").ActiveSelf());
    EXPECT_TRUE(Object("Movement Hint").ActiveSelf());
    EXPECT_FALSE(LineShown());
    EXPECT_EQ(LockedDoors(), 0);

    // Gives the story up to 1800 frames and stops at the first one that shows the line. The
    // assertion after the loop ends the test if the line did not appear.
    for (int frame = 0; frame < 60 * 30 && !LineShown(); ++frame)
        RunFrames(*m_Engine, 1);
    ASSERT_TRUE(LineShown());
    EXPECT_EQ(LockedDoors(), 4);
    EXPECT_EQ(Object("Machine Stash Area").GetComponent<StashArea>()->ID(), 1);
    EXPECT_EQ(Line().GetPosition(1), Object("Machine Stash Area").Node().Position());
}

TEST_F(ShippedTutorialTest, TheGuideLinePointsFromTheAstronautAtEachStepsTarget)
{
    const std::string story = TutorialStoryTelling::SAVE_KEY;
    // Each row stores the flags of the steps before the one under test, so the launch resumes
    // there: the story flag alone resumes at the machine, and adding step 2 resumes at the mining.
    const struct
    {
        std::vector<std::string> stored;
        std::string target;
    } cases[] = {
        {{story}, "Machine Stash Area"},
        {{story, "TUTORIAL_STEP2_COMPLETED"}, "Iron Node 1"}, // the node nearest the spawn
        {{story, "TUTORIAL_STEP2_COMPLETED", "TUTORIAL_STEP3_COMPLETED"}, "Machine Stash Area Drop"},
    };
    for (const auto& c : cases)
    {
        Launch(c.stored);
        // At 60 frames a second this is 2 s and a margin of 10 frames; the rows without a delay
        // run the same frames.
        RunFrames(*m_Engine, 60 * 2 + 10); // the mining step waits 2 s
        ASSERT_TRUE(LineShown()) << c.target;
        EXPECT_EQ(Line().GetPosition(0), Object("Astronaut").Node().Position()) << c.target;
        EXPECT_EQ(Line().GetPosition(1), Object(c.target).Node().Position()) << c.target;
        // A save that already holds step 2 finds all four doors open.
        EXPECT_EQ(LockedDoors(), c.target == "Machine Stash Area" ? 4 : 0) << c.target;
    }
}
} // namespace
