// The game executable run the way a player or a tester runs it: exit status, log lines, save files.

#include "support/Shell.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace
{
using RunResult = ShellResult;

std::string Quote(const std::string& text)
{
    return ShellQuote(text);
}

// The arguments reach the shell as they stand so that one string can carry several options; a
// caller must pass any path in it through Quote itself.
RunResult Starwreck(const std::string& arguments)
{
    return Shell(Quote(STARWRECK_EXE) + " " + arguments);
}

// Gives each test its own folder, which the game and the test's own checks share. The folder is
// emptied before the test as well as after it, so a save left by an interrupted process with the
// same id cannot change the result.
class HeadlessRunTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("starwreck-run-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The fixed seed and frame count make runs comparable, and a test adds its own options after
    // them. Running twice with these arguments reopens the same save.
    std::string SaveArgs() const
    {
        return "--headless --frames 120 --seed 7 --save-dir " + Quote(dir.string());
    }
    fs::path dir;
};

TEST_F(HeadlessRunTest, StartsTheShippedLevelReportsAndSaves)
{
    const RunResult run = Starwreck(SaveArgs());
    ASSERT_EQ(run.Status, 0) << run.Output;
    EXPECT_THAT(run.Output, HasSubstr("[Analytics] Game Started"));
    const std::regex reminder(
        R"(\[LocalNotificationHelper\] Trying to Schedule notification D[123] on \d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
    // A default-constructed iterator marks the end, so the distance is the number of matches. The
    // regex is a named variable because the iterators keep pointing to it.
    EXPECT_EQ(std::distance(std::sregex_iterator(run.Output.begin(), run.Output.end(), reminder),
                            std::sregex_iterator()),
              3)
        << run.Output;
    EXPECT_TRUE(fs::exists(dir / "save.sqlite"));
    EXPECT_TRUE(fs::exists(dir / "analytics.sqlite"));
    EXPECT_TRUE(fs::exists(dir / "starwreck.log"));
}

TEST_F(HeadlessRunTest, AGarbageSaveIsKeptAsideAndTheGameStartsFresh)
{
    // A fixed seed yields the same 8192 bytes on each run, so a failure can be repeated.
    std::mt19937 random(3);
    std::string garbage(8192, '\0');
    for (char& c : garbage)
        c = static_cast<char>(random());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the game starts.
    std::ofstream(dir / "save.sqlite", std::ios::binary) << garbage;
    const RunResult run = Starwreck(SaveArgs());
    ASSERT_EQ(run.Status, 0) << run.Output;
    EXPECT_THAT(run.Output, HasSubstr("Your save could not be read"));
    EXPECT_THAT(run.Output, HasSubstr("[Analytics] Game Started"));
    bool kept = false;
    // The kept file's name has a varying end, so it is found by prefix: rfind with position 0 can
    // match only at the start of the name.
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("save.sqlite.corrupt-", 0) == 0)
        {
            std::ifstream in(entry.path(), std::ios::binary);
            kept = std::string(std::istreambuf_iterator<char>(in), {}) == garbage;
        }
    EXPECT_TRUE(kept) << "the damaged file must be kept unchanged";
    // The fresh save works: a second run reads it without complaint.
    const RunResult again = Starwreck(SaveArgs());
    EXPECT_EQ(again.Status, 0);
    EXPECT_THAT(again.Output, ::testing::Not(HasSubstr("could not be read")));
}

TEST_F(HeadlessRunTest, ASceneWithAMistakeExitsWithOneLineNamingFilePathAndProblem)
{
    std::ifstream in(fs::path(STARWRECK_ASSET_DIR) / "scenes" / "level.json");
    std::string level((std::istreambuf_iterator<char>(in)), {});
    const std::string field = "\"m_LogStatus\"";
    // Without this check, a renamed field would make replace throw on npos instead of failing with
    // a clear message.
    ASSERT_NE(level.find(field), std::string::npos);
    level.replace(level.find(field), field.size(), "\"m_LogStatsu\"");
    const fs::path bad = dir / "bad level.json";
    std::ofstream(bad) << level;
    const RunResult run = Starwreck(SaveArgs() + " --scene " + Quote(bad.string()));
    EXPECT_NE(run.Status, 0);
    EXPECT_THAT(run.Output, ::testing::MatchesRegex(
                                ".*bad level\\.json: /objects/[0-9]+/components/0/m_LogStatsu: unknown "
                                "field 'm_LogStatsu' of PoolManager\n"));
    // The pattern must match the whole output, but its leading .* may also take in earlier lines,
    // so the newline count is what proves there is just one.
    EXPECT_EQ(std::count(run.Output.begin(), run.Output.end(), '\n'), 1) << run.Output;
}

TEST_F(HeadlessRunTest, BadOptionsAreRefusedAndHelpListsTheOptions)
{
    const RunResult help = Starwreck("--help");
    EXPECT_EQ(help.Status, 0);
    for (const char* option :
         {"--headless", "--frames", "--save-dir", "--scene", "--seed", "--fresh", "--input"})
        EXPECT_THAT(help.Output, HasSubstr(option));
    const RunResult bad = Starwreck("--frames lots");
    EXPECT_EQ(bad.Status, 2);
    EXPECT_THAT(bad.Output, HasSubstr("--frames"));
    EXPECT_EQ(Starwreck("--bogus").Status, 2);
}

TEST_F(HeadlessRunTest, FreshKeepsTheOldSaveBesideTheNewOne)
{
    ASSERT_EQ(Starwreck(SaveArgs()).Status, 0);
    const RunResult run = Starwreck(SaveArgs() + " --fresh");
    ASSERT_EQ(run.Status, 0) << run.Output;
    int kept = 0;
    // Each matching name adds 1. Only the second run passes --fresh, so exactly one old save is
    // expected.
    for (const auto& entry : fs::directory_iterator(dir))
        kept += entry.path().filename().string().rfind("save.sqlite.before-fresh-", 0) == 0;
    EXPECT_EQ(kept, 1);
    EXPECT_TRUE(fs::exists(dir / "save.sqlite"));
}

// The headless build finds the preference folder without SDL; it must be the one SDL gives the window.
TEST_F(HeadlessRunTest, WithoutASaveDirTheSaveGoesToThePreferenceFolder)
{
    struct Case
    {
        const char* Name;
        std::string Environment;
        fs::path Expected;
    };
    // The first case sets both variables and expects XDG_DATA_HOME to win; the second expects the
    // fallback below HOME. Their folders differ, so files from one case cannot satisfy the other.
    const std::vector<Case> cases = {
        {"XDG_DATA_HOME set",
         "HOME=" + Quote((dir / "home").string()) + " XDG_DATA_HOME=" + Quote((dir / "data").string()),
         dir / "data" / "Starwreck" / "Starwreck"},
        {"HOME only", "HOME=" + Quote((dir / "home").string()),
         dir / "home" / ".local" / "share" / "Starwreck" / "Starwreck"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // env drops an inherited XDG_DATA_HOME before applying the assignments, so the second case
        // really runs without it while the first sets it again.
        const std::string command = "env -u XDG_DATA_HOME " + c.Environment + " " + Quote(STARWRECK_EXE) +
                                    " --headless --frames 2 --seed 7 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        EXPECT_TRUE(fs::exists(c.Expected / "save.sqlite"));
        EXPECT_TRUE(fs::exists(c.Expected / "starwreck.log"));
    }
}
} // namespace
