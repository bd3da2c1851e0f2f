// The autoplay bot, run as the real executable: it plays through the pointer from a fresh save and from
// a save it left, and its goals are reached within a limit of frames (game time), not of wall time.

#include "support/Sanitized.h"
#include "support/Shell.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace
{
// Game-time limits, in frames at 60 per second.
constexpr int TUTORIAL_FRAMES = 5 * 60 * 60;
// Level 2 takes about 25 minutes of game time (p90 under 29): 45 leave room without hiding a stall.
constexpr int LEVEL2_FRAMES = 45 * 60 * 60;
// Both EverySeed tests loop over these, and each seed starts from a deleted save.
constexpr int SEEDS[] = {11, 4242, 900001};

class BotRunTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The process id separates test processes running at the same time, the test name
        // separates tests within one process.
        dir = fs::temp_directory_path() / ("starwreck-bot-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a directory left by a killed run could still hold a save.
        // Removing a path that does not exist is no error.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // One bot run on the save in dir; returns its summary.
    nlohmann::json Bot(int seed, const std::string& until, int frames, ShellResult* result = nullptr)
    {
        const fs::path summary = dir / ("summary-" + until + ".json");
        const ShellResult run =
            Shell(ShellQuote(STARWRECK_EXE) + " --headless --bot --until " + until + " --seed " +
                  std::to_string(seed) + " --frames " + std::to_string(frames) + " --save-dir " +
                  ShellQuote((dir / "save").string()) + " --bot-summary " + ShellQuote(summary.string()));
        if (result)
            *result = run;
        EXPECT_EQ(run.Status, 0) << run.Output;
        EXPECT_THAT(run.Output, HasSubstr("[Bot] summary: " + until));
        std::ifstream in(summary);
        return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    }

    // Returns the time of the first milestone with this name. The summary must be an object that
    // has "milestones", since operator[] on const json cannot add a missing key.
    static double TimeOf(const nlohmann::json& summary, const std::string& milestone)
    {
        for (const auto& m : summary["milestones"])
            if (m["name"] == milestone)
                return m["time"].get<double>();
        // Negative, so a milestone that was not reached fails a check for a time of at least 0.
        return -1.0;
    }

    fs::path dir;
};

TEST_F(BotRunTest, FinishesTheTutorialFromAFreshSaveOnEverySeed)
{
    for (int seed : SEEDS)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Only the save is deleted, so this seed does not continue from the progress of the one
        // before.
        fs::remove_all(dir / "save");
        const nlohmann::json summary = Bot(seed, "tutorial", TUTORIAL_FRAMES);
        ASSERT_TRUE(summary.is_object());
        EXPECT_TRUE(summary["finished"].get<bool>());
        // 18000 frames / 60.0 = 300 seconds, the frame limit expressed in the summary's unit.
        EXPECT_LE(summary["time"].get<double>(), TUTORIAL_FRAMES / 60.0);
        // Every step, in the tutorial's own order (the story stores itself after its fade, when the
        // machine step may already be done).
        EXPECT_GE(TimeOf(summary, "tutorial 01-Story"), 0.0);
        double last = -1.0;
        for (const char* step :
             {"tutorial 02-Machine", "tutorial 03-Mining", "tutorial 04-Repair", "tutorial Custom01-Oxygen"})
        {
            const double t = TimeOf(summary, step);
            // Equal times pass, as two steps may complete together. Once a step has a real time, a
            // later step that is missing reads as -1.0 and fails.
            EXPECT_GE(t, last) << step;
            last = t;
        }
    }
}

TEST_F(BotRunTest, ReachesLevelTwoFromTheSaveTheTutorialLeftOnEverySeed)
{
    // The level 2 run may take up to 162000 frames per seed, too long for the slower sanitized
    // build.
    if (SANITIZED)
        GTEST_SKIP() << "minutes of game time per seed: run in the release build";
    for (int seed : SEEDS)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        fs::remove_all(dir / "save");
        // This run exists to produce the save. The assertion is fatal because the second run would
        // prove nothing if the tutorial had not finished.
        ASSERT_TRUE(Bot(seed, "tutorial", TUTORIAL_FRAMES)["finished"].get<bool>());
        // A second launch resumes from the save: what was mined and paid is kept, the tutorial is done.
        const nlohmann::json summary = Bot(seed, "level2", LEVEL2_FRAMES);
        ASSERT_TRUE(summary.is_object());
        EXPECT_TRUE(summary["finished"].get<bool>());
        EXPECT_LE(summary["time"].get<double>(), LEVEL2_FRAMES / 60.0);
        EXPECT_GE(TimeOf(summary, "level 2"), 0.0);
        // Passes both when the story is missing from this summary (-1.0) and when it is recorded
        // right at the start because the save already holds it.
        EXPECT_LT(TimeOf(summary, "tutorial 01-Story"), 1.0) << "the stored tutorial is not played again";
        EXPECT_GT(summary["mined"]["GOLD"].get<double>(), 0.0);
    }
}

// The level with every iron node moved far south (the field's edge with them) and a quick shuttle parked
// beside the landing deck: riding out is plainly quicker than walking.
void WriteFarIronScene(const fs::path& file)
{
    std::ifstream in(fs::path(STARWRECK_ASSET_DIR) / "scenes" / "level.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    int moved = 0;
    std::function<void(nlohmann::json&)> visit = [&](nlohmann::json& object)
    {
        const std::string name = object.value("name", "");
        if (object.contains("components"))
            for (auto& component : object["components"])
                if (component["type"] == "PlayFieldBounds")
                    component["m_Min"][2] = -60; // the field reaches the far iron
        if (name == "Shuttle")
        {
            object["position"] = {2.5, 0, -3};
            for (auto& component : object["components"])
                if (component["type"] == "CharacterIOMovement")
                {
                    component["m_Speed"] = 14;
                    component["m_RotationSpeed"] = 360;
                }
        }
        if (name.rfind("Iron Node ", 0) == 0 && name.size() == 11)
        {
            object["position"] = {-6 + 3 * (name.back() - '0'), 0, -45};
            ++moved;
        }
        if (object.contains("children"))
            for (auto& child : object["children"])
                visit(child);
    };
    for (auto& object : scene["objects"])
        visit(object);
    ASSERT_EQ(moved, 5);
    std::ofstream(file) << scene.dump();
}

TEST_F(BotRunTest, RidesTheShuttleThroughItsButtonsWhenThatIsQuicker)
{
    WriteFarIronScene(dir / "far-iron.json");
    const fs::path summary = dir / "summary.json";
    const ShellResult run =
        Shell(ShellQuote(STARWRECK_EXE) + " --headless --bot --seed 3 --frames 3600 --scene " +
              ShellQuote((dir / "far-iron.json").string()) + " --save-dir " +
              ShellQuote((dir / "save").string()) + " --bot-summary " + ShellQuote(summary.string()));
    ASSERT_EQ(run.Status, 0) << run.Output;
    // Close by, walking wins; to the far iron, the ride does, and it is boarded and left by tapping the
    // popup's buttons, the iron mined after getting out.
    EXPECT_THAT(run.Output, HasSubstr("walk for 'air: go to Landing Deck'"));
    const size_t decided = run.Output.find("ride for 'mine Iron Node");
    const size_t board = run.Output.find("tap Shuttle Board Button");
    const size_t enter = run.Output.find("[Analytics] Shuttle:Enter");
    const size_t leave = run.Output.find("tap Shuttle Leave Button");
    const size_t exit = run.Output.find("[Analytics] Shuttle:Exit");
    const size_t mined = run.Output.find("ResourceCollected:IRON", exit == std::string::npos ? 0 : exit);
    ASSERT_NE(decided, std::string::npos) << run.Output;
    EXPECT_LT(decided, board);
    EXPECT_LT(board, enter);
    EXPECT_LT(enter, leave);
    EXPECT_LT(leave, exit);
    EXPECT_NE(mined, std::string::npos);
    std::ifstream in(summary);
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(json.is_object());
    EXPECT_GE(json["rides"].get<int>(), 1);
    EXPECT_GT(json["mined"]["IRON"].get<double>(), 0.0);
}

TEST_F(BotRunTest, AShortRunThatMissesItsGoalSaysSo)
{
    // 600 frames are far too few for level 2. Bot still expects exit status 0 and a summary line,
    // so a missed goal is a reported result and not a failure of the program.
    const nlohmann::json summary = Bot(5, "level2", 600);
    ASSERT_TRUE(summary.is_object());
    EXPECT_FALSE(summary["finished"].get<bool>());
    // 600 / 60 = 10 seconds; the tolerance of 0.05 allows 3 frames either way.
    EXPECT_NEAR(summary["time"].get<double>(), 10.0, 0.05);
}

TEST_F(BotRunTest, RejectsOptionsThatDoNotFit)
{
    // Each row is one command line and a part of the message it must produce: an unknown goal, bot
    // options without the bot, the bot together with scripted input, and an option lacking its
    // value.
    const struct
    {
        const char* Arguments;
        const char* Message;
    } cases[] = {
        {"--bot --until moon", "--until needs tutorial, level2 or end, not 'moon'"},
        {"--until end", "--until and --bot-summary go with --bot"},
        {"--bot-summary s.json", "--until and --bot-summary go with --bot"},
        {"--bot --input walk.txt", "--bot plays by itself"},
        {"--bot --until", "--until needs a value"},
    };
    for (const auto& c : cases)
    {
        // The arguments are left unquoted on purpose of splitting: the shell has to break them
        // into separate words.
        const ShellResult run = Shell(ShellQuote(STARWRECK_EXE) + " --headless " + c.Arguments);
        // Status 2 marks refused options, apart from the 0 of a completed run. The checks are not
        // fatal, so one bad row does not hide the others.
        EXPECT_EQ(run.Status, 2) << c.Arguments;
        EXPECT_THAT(run.Output, HasSubstr(c.Message)) << c.Arguments;
    }
}

TEST_F(BotRunTest, BalanceReportSummarisesTwoSeeds)
{
    if (SANITIZED)
        GTEST_SKIP() << "plays the level to level 2 twice: run in the release build";
    if (Shell("command -v gnuplot").Status != 0)
        GTEST_SKIP() << "gnuplot is not installed (scripts/install-deps installs it)";
    const fs::path script = fs::path(STARWRECK_ASSET_DIR).parent_path() / "scripts" / "balance-report";
    const ShellResult run =
        Shell("STARWRECK_EXE=" + ShellQuote(STARWRECK_EXE) + " BALANCE_OUT=" + ShellQuote(dir.string()) +
              " " + ShellQuote(script.string()) + " 2");
    ASSERT_EQ(run.Status, 0) << run.Output;
    std::ifstream in(dir / "report.md");
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_THAT(report, HasSubstr("Finished (level 2 within the time limit): 2 of 2"));
    EXPECT_THAT(report, HasSubstr("| level 2 | 2 |"));
    EXPECT_THAT(report, HasSubstr("Deaths per run"));
    EXPECT_THAT(report, HasSubstr("Longest wait between two rewards (story to level 2), seconds: median "));
    EXPECT_THAT(report, HasSubstr("Idle (nothing worth doing), share of the run: median "));
    // The funnel runs in the tutorial's order, whichever step was stored first.
    std::ifstream funnel(dir / "funnel.dat");
    const std::string steps((std::istreambuf_iterator<char>(funnel)), std::istreambuf_iterator<char>());
    EXPECT_LT(steps.find("01-Story"), steps.find("02-Machine")) << steps;
    for (const char* plot : {"time-to-level2.png", "tutorial-funnel.png", "inventory.png"})
        EXPECT_GT(fs::exists(dir / plot) ? fs::file_size(dir / plot) : 0u, 1000u) << plot;
}

TEST_F(BotRunTest, BalanceReportRefusesABadCount)
{
    const fs::path script = fs::path(STARWRECK_ASSET_DIR).parent_path() / "scripts" / "balance-report";
    const ShellResult run =
        Shell("BALANCE_OUT=" + ShellQuote(dir.string()) + " " + ShellQuote(script.string()) + " zero");
    EXPECT_EQ(run.Status, 2);
    EXPECT_THAT(run.Output, HasSubstr("N must be a whole number above 0, not 'zero'"));
}
} // namespace
