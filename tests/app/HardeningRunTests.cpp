// The game executable under what a player, a tester or the phone can do to it: a script that runs for
// days, a folder named as a script, a save with a value of the wrong kind, an analytics export, and
// SIGKILL at any moment, inside a flush too.

#include "support/Shell.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
struct RunOutcome
{
    int Status = -1; // exit status, or 128 + the signal that ended it
    std::string Output;
};

// Runs the game with `arguments` and extra environment variables; output is standard error and output.
RunOutcome Starwreck(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment = {})
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        for (const std::string& variable : environment)
            putenv(const_cast<char*>(variable.c_str()));
        std::vector<char*> argv{const_cast<char*>(STARWRECK_EXE)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(STARWRECK_EXE, argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    RunOutcome run;
    std::array<char, 4096> buffer;
    ssize_t n;
    while ((n = read(pipeFds[0], buffer.data(), buffer.size())) > 0)
        run.Output.append(buffer.data(), static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return run;
}

// Opens a save the way another program would and runs one statement returning one value.
std::string Query(const fs::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string result = "(none)";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        if (statement && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

double IronCarried(const fs::path& save)
{
    const std::string value = Query(save, "SELECT float_value FROM prefs WHERE key = 'Player_IRON_KEY';");
    return value == "(none)" ? 0.0 : std::stod(value);
}

class HardeningRunTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("starwreck-harden-run-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Folder(const std::string& name) const
    {
        fs::create_directories(dir / name);
        return dir / name;
    }
    std::vector<std::string> Headless(const fs::path& saveDir, std::vector<std::string> more = {}) const
    {
        std::vector<std::string> args{"--headless", "--seed", "7", "--save-dir", saveDir.string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    fs::path dir;
};

// ---- F: a script longer than 2^31 frames ---------------------------------------------------------------

TEST_F(HardeningRunTest, AScriptOfDaysRunsInsteadOfEndingAtOnce)
{
    const fs::path script = dir / "long.input";
    std::ofstream(script) << "press 270 300\nwait 40000000\nrelease\n";
    const std::string exe = STARWRECK_EXE;
    const std::vector<std::string> args = Headless(Folder("save"), {"--input", script.string()});
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    // It used to stop after 0 frames with exit status 0: the frame count overflowed an int.
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 30 && ended == 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ended = waitpid(pid, &status, WNOHANG);
    }
    EXPECT_EQ(ended, 0) << "the run ended within 3 s, exit status "
                        << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    if (ended == 0)
    {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

// ---- G: a folder named as the script ---------------------------------------------------------------------

TEST_F(HardeningRunTest, AFolderNamedAsTheScriptIsRefusedLikeAMissingFile)
{
    const fs::path folder = Folder("scripts");
    const RunOutcome run = Starwreck(Headless(Folder("save"), {"--input", folder.string()}));
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Output, "starwreck: bad input script: " + folder.string() +
                              ": cannot open the input script (it is a folder)\n");
    const RunOutcome missing =
        Starwreck(Headless(Folder("save"), {"--input", (dir / "none.input").string()}));
    EXPECT_EQ(missing.Status, 2);
}

// ---- J: a value of the wrong kind in the save
// --------------------------------------------------------------

TEST_F(HardeningRunTest, TextUnderAnAmountKeyIsReadAsNothingWithOneWarning)
{
    const fs::path save = Folder("save");
    ASSERT_EQ(Starwreck(Headless(save, {"--frames", "1"})).Status, 0);
    Query(save / "save.sqlite", "INSERT INTO prefs VALUES('Player_IRON_KEY', 2, NULL, NULL, 'lots') "
                                "ON CONFLICT(key) DO UPDATE SET kind = 2, text_value = 'lots';");
    Query(save / "save.sqlite", "INSERT INTO prefs VALUES('Player_GOLD_KEY', 1, NULL, -5, NULL) "
                                "ON CONFLICT(key) DO UPDATE SET kind = 1, float_value = -5;");
    const RunOutcome run = Starwreck(Headless(save, {"--frames", "10"}));
    ASSERT_EQ(run.Status, 0) << run.Output;
    const std::string iron = "warning: Preferences: Player_IRON_KEY holds a text where the game reads a "
                             "number; using the default\n";
    const std::string gold =
        "warning: Preferences: Player_GOLD_KEY holds the number -5 where the game reads a "
        "number of at least 0; using the default\n";
    EXPECT_THAT(run.Output, HasSubstr(iron));
    EXPECT_THAT(run.Output, HasSubstr(gold));
    EXPECT_EQ(run.Output.find(iron), run.Output.rfind(iron)) << "once";
}

// ---- damaged upgrade levels under the bot ------------------------------------------------------------

// A level at the largest int beside another one bought: the bot's progress figures sum them without
// overflowing, and the game reads the damaged level as the track's last, saying so once.
TEST_F(HardeningRunTest, TheBotSumsADamagedUpgradeLevelWithoutOverflowing)
{
    const fs::path save = Folder("save");
    ASSERT_EQ(Starwreck(Headless(save, {"--frames", "1"})).Status, 0);
    Query(save / "save.sqlite",
          "INSERT INTO prefs VALUES('UPGRADE_SpeedUpgrade_LEVEL', 0, 2147483647, NULL, NULL);");
    Query(save / "save.sqlite", "INSERT INTO prefs VALUES('UPGRADE_MiningUpgrade_LEVEL', 0, 1, NULL, NULL);");
    const RunOutcome run = Starwreck(Headless(save, {"--bot", "--frames", "120"}));
    EXPECT_EQ(run.Status, 0) << run.Output;
    EXPECT_THAT(run.Output, HasSubstr("upgrades 2147483648,"));
    const std::string warning =
        "warning: Preferences: UPGRADE_SpeedUpgrade_LEVEL holds the whole number 2147483647 "
        "where the game reads a whole number of at most ";
    EXPECT_THAT(run.Output, HasSubstr(warning));
    EXPECT_EQ(run.Output.find(warning), run.Output.rfind(warning)) << "once";
}

// ---- a save folder that cannot be written ----------------------------------------------------------------

// The game plays on from what the save holds, in memory, says so once, and leaves the file as it was.
TEST_F(HardeningRunTest, AReadOnlySaveFolderPlaysOnInMemoryAndSaysSoOnce)
{
    const fs::path save = Folder("save");
    ASSERT_EQ(Starwreck(Headless(save, {"--frames", "1"})).Status, 0);
    Query(save / "save.sqlite",
          "INSERT INTO prefs VALUES('TUTORIAL_STORY_TELLING_SAVE_KEY', 0, 1, NULL, NULL) "
          "ON CONFLICT(key) DO UPDATE SET int_value = 1;");
    const std::string before =
        Query(save / "save.sqlite", "SELECT group_concat(key || '=' || "
                                    "coalesce(int_value, float_value, text_value)) FROM prefs;");
    // Root writes anywhere: it plays as nobody in a folder that nobody may write. The checkout may lie
    // where nobody cannot read (a private temporary folder), so nobody plays a copy of the game and its
    // assets kept beside the save.
    std::string command = ShellQuote(STARWRECK_EXE) + " --headless --seed 7 --frames 600 --save-dir " +
                          ShellQuote(save.string());
    if (::geteuid() == 0)
    {
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        const fs::path exe = dir / "starwreck";
        const fs::path assets = dir / "assets";
        fs::copy_file(STARWRECK_EXE, exe, fs::copy_options::overwrite_existing);
        fs::copy(STARWRECK_ASSET_DIR, assets,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        command = "STARWRECK_ASSETS=" + ShellQuote(assets.string()) +
                  " setpriv --reuid=65534 --regid=65534 --clear-groups " + ShellQuote(exe.string()) +
                  " --headless --seed 7 --frames 600 --save-dir " + ShellQuote(save.string());
    }
    else
        fs::permissions(save, fs::perms::owner_read | fs::perms::owner_exec);
    const ShellResult run = Shell(command);
    fs::permissions(save, fs::perms::owner_all);
    EXPECT_EQ(run.Status, 0) << run.Output;
    const std::string said =
        "; playing on with the progress in memory: nothing of this session will be saved";
    EXPECT_THAT(run.Output, HasSubstr(said));
    EXPECT_EQ(run.Output.find(said), run.Output.rfind(said)) << "once";
    EXPECT_THAT(run.Output, Not(HasSubstr("01-Story"))) << "the story was told in the saved game";
    EXPECT_THAT(run.Output, HasSubstr("02-Machine"));
    EXPECT_EQ(Query(save / "save.sqlite", "SELECT group_concat(key || '=' || "
                                          "coalesce(int_value, float_value, text_value)) FROM prefs;"),
              before);
}

// ---- --export-analytics
// ------------------------------------------------------------------------------------

TEST_F(HardeningRunTest, ExportAnalyticsWritesTheQueueAsJsonLinesWhenTheRunEnds)
{
    const fs::path save = Folder("save");
    const fs::path script = fs::path(STARWRECK_ASSET_DIR).parent_path() / "tests" / "resources" / "data" /
                            "walk_to_iron_node.input";
    const fs::path out = dir / "events.jsonl";
    const RunOutcome run =
        Starwreck(Headless(save, {"--input", script.string(), "--export-analytics", out.string()}));
    ASSERT_EQ(run.Status, 0) << run.Output;
    std::ifstream in(out);
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(in, line);)
        events.push_back(nlohmann::json::parse(line));
    ASSERT_FALSE(events.empty()) << "mining reports design events";
    for (const auto& event : events)
    {
        EXPECT_TRUE(event["name"].is_string());
        EXPECT_TRUE(event["session"].is_string());
        EXPECT_TRUE(std::regex_match(event["time"].get<std::string>(),
                                     std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
    }
    EXPECT_THAT(run.Output, HasSubstr("Exported " + std::to_string(events.size()) + " analytics events to " +
                                      out.string()));

    const RunOutcome second =
        Starwreck(Headless(save, {"--frames", "1", "--export-analytics", out.string()}));
    ASSERT_EQ(second.Status, 0) << second.Output;
    std::ifstream again(out);
    size_t lines = 0;
    for (std::string text; std::getline(again, text);)
        ++lines;
    EXPECT_GE(lines, events.size()) << "the queue is kept after an export";

    const RunOutcome bad =
        Starwreck(Headless(save, {"--frames", "1", "--export-analytics", (dir / "no" / "x").string()}));
    EXPECT_EQ(bad.Status, 1);
    EXPECT_THAT(bad.Output,
                HasSubstr("starwreck: cannot write the analytics export " + (dir / "no" / "x").string()));
}

TEST_F(HardeningRunTest, HelpListsExportAnalytics)
{
    EXPECT_THAT(Starwreck({"--help"}).Output, HasSubstr("--export-analytics FILE"));
    EXPECT_EQ(Starwreck({"--export-analytics"}).Status, 2);
}

// ---- kill at any moment
// --------------------------------------------------------------------------------------

// The walk to the iron node mines it empty: the iron carried grows over the run, so how much a killed run
// kept says how much play it lost. An autosave comes every 5 s (300 frames) of play.
class KillTest : public HardeningRunTest
{
  protected:
    static constexpr int AUTOSAVE_FRAMES = 300;

    std::vector<std::string> Walk(const fs::path& save, int frames) const
    {
        const fs::path script = fs::path(STARWRECK_ASSET_DIR).parent_path() / "tests" / "resources" / "data" /
                                "walk_to_iron_node.input";
        return Headless(save, {"--input", script.string(), "--frames", std::to_string(frames)});
    }
    // What a clean run of `frames` frames from a fresh save saves.
    double Reference(int frames)
    {
        if (frames <= 0)
            return 0.0;
        if (auto known = m_References.find(frames); known != m_References.end())
            return known->second;
        const fs::path save = Folder("reference-" + std::to_string(frames));
        EXPECT_EQ(Starwreck(Walk(save, frames)).Status, 0);
        return m_References[frames] = IronCarried(save / "save.sqlite");
    }
    std::map<int, double> m_References;
    // Ends a run of `frames` frames with SIGKILL: at its end, before the quit flush (write 0), or inside the
    // quit flush, before its `write`-th write into the save's log.
    fs::path Killed(int frames, int write)
    {
        const fs::path save = Folder("killed-" + std::to_string(frames) + "-" + std::to_string(write));
        const RunOutcome run = Starwreck(
            Walk(save, frames),
            {"LD_PRELOAD=" STARWRECK_KILL_SHIM, "ASAN_OPTIONS=verify_asan_link_order=0",
             "STARWRECK_KILL_AFTER_TEXT=Player position", "STARWRECK_KILL_WRITES_TO=save.sqlite-wal",
             "STARWRECK_KILL_AT_WRITE=" + std::to_string(write)});
        EXPECT_EQ(run.Status, 128 + SIGKILL) << run.Output;
        return save;
    }
};

TEST_F(KillTest, SigkillAtAnyFrameOrInsideAFlushLeavesASoundSaveLosingAtMostTheAutosaveInterval)
{
    // 299: the worst moment, a frame before the first autosave; 590: mining, ten frames before the second.
    int worstLoss = 0;
    for (int frames : {150, 299, 420, 590})
    {
        const double now = Reference(frames);
        const double autosaveAgo = Reference(frames - AUTOSAVE_FRAMES - 1);
        const int lastAutosave = frames / AUTOSAVE_FRAMES * AUTOSAVE_FRAMES;
        const double atLastAutosave = Reference(lastAutosave);
        // Before the quit flush, and inside it: before its first write into the log (a page frame's header),
        // and between that header and the page. Each of these runs has changes pending, so a flush writes.
        for (int write : {0, 1, 2})
        {
            SCOPED_TRACE("killed after frame " + std::to_string(frames) + ", write " + std::to_string(write));
            const fs::path save = Killed(frames, write);
            const fs::path file = save / "save.sqlite";
            ASSERT_TRUE(fs::exists(file));
            EXPECT_EQ(Query(file, "PRAGMA integrity_check;"), "ok");
            const double kept = IronCarried(file);
            EXPECT_GE(kept, autosaveAgo) << "lost more than one autosave interval";
            EXPECT_EQ(kept, atLastAutosave) << "the last autosave is all there";
            EXPECT_LE(kept, now);
            // The next launch takes the save as it is.
            const RunOutcome restart = Starwreck(Headless(save, {"--frames", "1"}));
            EXPECT_EQ(restart.Status, 0) << restart.Output;
            EXPECT_THAT(restart.Output, ::testing::Not(HasSubstr("cannot be read")));
            std::printf(
                "killed after frame %d at write %d: kept %.1f iron (the autosave of frame %d); a clean run "
                "carries %.1f\n",
                frames, write, kept, lastAutosave, now);
            worstLoss = std::max(worstLoss, frames - lastAutosave);
        }
    }
    std::printf("worst loss: %d frames (%.2f s of play)\n", worstLoss, worstLoss / 60.0);
    EXPECT_LT(worstLoss, AUTOSAVE_FRAMES);
}
} // namespace
