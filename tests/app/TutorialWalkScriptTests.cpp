// The game executable on a fresh save, driven by committed pointer scripts: one through the tutorial's
// story, machine, mining and repair steps (the log reports the steps in the chain's order and the save
// keeps every step done), one that stays in open space until the air runs out.

#include "platform/save/PreferenceStore.h"
#include "support/Shell.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
const fs::path WALK = fs::path(__FILE__).parent_path() / "data" / "tutorial_walk.input";
const fs::path STAY_IN_SPACE = fs::path(__FILE__).parent_path() / "data" / "stay_in_space.input";

// Runs the game headless on a fresh save folder with a script; answers its output and exit status.
std::pair<std::string, int> RunScript(const fs::path& script, const fs::path& dir)
{
    fs::remove_all(dir);
    const ShellResult run = Shell(ShellQuote(STARWRECK_EXE) + " --headless --seed 3 --input " +
                                  ShellQuote(script.string()) + " --save-dir " + ShellQuote(dir.string()));
    return {run.Output, run.Status};
}

// The tutorial's analytics lines of a run's output, in order.
std::vector<std::string> TutorialReports(const std::string& output)
{
    std::vector<std::string> reports;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("[Analytics] Tutorial "))
            reports.push_back(line);
    return reports;
}

TEST(TutorialWalkScriptTest, AFreshSaveWalkedThroughTheTutorialReportsEveryStepInOrder)
{
    const fs::path dir =
        fs::temp_directory_path() / ("starwreck-tutorial-walk-" + std::to_string(::getpid()));
    const auto [output, status] = RunScript(WALK, dir);
    ASSERT_EQ(status, 0) << output;

    const std::vector<std::string> expected = {
        "[Analytics] Tutorial Started (01-Story)",  "[Analytics] Tutorial Started (02-Machine)",
        "[Analytics] Tutorial Finish (01-Story)",   "[Analytics] Tutorial Finish (02-Machine)",
        "[Analytics] Tutorial Started (03-Mining)", "[Analytics] Tutorial Started (04-Repair)",
        "[Analytics] Tutorial Finish (03-Mining)",  "[Analytics] Tutorial Finish (04-Repair)",
    };
    const std::vector<std::string> reports = TutorialReports(output);
    ASSERT_GE(reports.size(), expected.size()) << output;
    EXPECT_EQ(std::vector<std::string>(reports.begin(), reports.begin() + expected.size()), expected)
        << output;
    EXPECT_THAT(output, Not(HasSubstr("error: ")));
    {
        auto store = PreferenceStore::Open(dir / "save.sqlite");
        for (const char* step : {"2", "3", "4"})
            EXPECT_EQ(store->GetInt(std::string("TUTORIAL_STEP") + step + "_COMPLETED"), 1) << step;
        EXPECT_EQ(store->GetInt("TUTORIAL_STORY_TELLING_SAVE_KEY"), 1);
    }
    fs::remove_all(dir);
}

TEST(TutorialWalkScriptTest, StayingInOpenSpaceRunsTheTankDryAndKillsTheAstronaut)
{
    const fs::path dir =
        fs::temp_directory_path() / ("starwreck-stay-in-space-" + std::to_string(::getpid()));
    const auto [output, status] = RunScript(STAY_IN_SPACE, dir);
    ASSERT_EQ(status, 0) << output;
    EXPECT_THAT(output, HasSubstr("[Analytics] PlayerDeath"));
    EXPECT_THAT(output, Not(HasSubstr("error: ")));
    fs::remove_all(dir);
}
} // namespace
