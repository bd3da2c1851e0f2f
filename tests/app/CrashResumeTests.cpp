// Resume after a crash: the bot plays towards level 2 and is killed with SIGKILL again and again, at frames a
// seeded plan draws; each launch goes on from the save the last one left. After every kill the save file,
// read by SQLite directly, is sound and holds exactly what the game held at a moment at most one autosave
// interval before the kill; each launch starts from exactly that; the last one reaches level 2.
//
// The bot logs the saved keys that changed after every frame that changed any (app/bot/BotProgress.h); the
// test rebuilds each frame's saved state from that and compares the file's rows with it, so it knows which
// frame's state the file holds.
// The kill is exact: the run is given --frames N, and the kill shim ends it with SIGKILL as it logs where
// the astronaut stands, before the quit's flush (write 0), or inside that flush, before its first or second
// write into the save's log (writes 1 and 2).
//
// STARWRECK_CRASH_PLAN=N runs only plan N (printed with every failure).

#include "support/Sanitized.h"
#include "support/SavedState.h"
#include "support/Shell.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
// What a player is promised: a kill loses at most the last 5 s of play (300 frames).
constexpr int AUTOSAVE_FRAMES = 300;
constexpr int KILLS = 6;
constexpr int LONGEST_RUN = 2 * 60 * 60;    // frames between two kills at most
constexpr int LEVEL2_FRAMES = 45 * 60 * 60; // all the play to level 2, kills included (about 23 min unkilled)
constexpr uint32_t PLANS[] = {1, 2, 3};

struct Kill
{
    int Frames; // the run is killed after this many frames
    int Write;  // 0: before the quit's flush; 1, 2: inside it, before that write into the save's log
};

struct Plan
{
    uint32_t Seed;
    int GameSeed;
    std::vector<Kill> Kills;
};

// Kill points anywhere from a second to two minutes into a run, so they fall into the story, the tutorial's
// lessons, walks out in space, mining and paying; one just before an autosave, the worst moment. None on
// an autosave's own frame: the state after the last frame is the one state the bot has not logged yet.
Plan MakePlan(uint32_t seed)
{
    std::mt19937 random(seed);
    Plan plan{seed, static_cast<int>(random() % 1'000'000), {}};
    for (int i = 0; i < KILLS; ++i)
    {
        int frames = std::uniform_int_distribution<int>(60, LONGEST_RUN)(random);
        if (i == 1)
            frames = frames / AUTOSAVE_FRAMES * AUTOSAVE_FRAMES + AUTOSAVE_FRAMES - 1;
        else if (frames % AUTOSAVE_FRAMES == 0)
            ++frames;
        plan.Kills.push_back({frames, std::uniform_int_distribution<int>(0, 2)(random)});
    }
    return plan;
}

using State = std::map<std::string, PreferenceStore::StoredValue>;

// What the bot logs of the save: every key but the node refill countdowns.
State StateOf(const SavedState& file)
{
    State state;
    for (const auto& [key, value] : file.Entries)
        if (!key.ends_with("_KEY_RESPAWN"))
            state.emplace(key, value);
    return state;
}

bool Same(const PreferenceStore::StoredValue& a, const PreferenceStore::StoredValue& b)
{
    const float* f = std::get_if<float>(&a);
    const float* g = std::get_if<float>(&b);
    return f && g ? std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(*g) : a == b;
}

std::string Text(const PreferenceStore::StoredValue& value)
{
    if (const int* i = std::get_if<int>(&value))
        return fmt::format("i:{}", *i);
    if (const float* f = std::get_if<float>(&value))
        return fmt::format("f:{}", *f);
    return "s:" + std::get<std::string>(value);
}

// The keys where two states differ; empty when they are the same.
std::string Difference(const State& found, const State& expected)
{
    std::string text;
    for (const auto& [key, value] : expected)
        if (auto it = found.find(key); it == found.end() || !Same(it->second, value))
            text += fmt::format(" {}: {} instead of {};", key, it == found.end() ? "none" : Text(it->second),
                                Text(value));
    for (const auto& [key, value] : found)
        if (!expected.contains(key))
            text += fmt::format(" {}: {} instead of none;", key, Text(value));
    return text;
}

bool Equal(const State& a, const State& b)
{
    return Difference(a, b).empty();
}

// One "[Bot] progress" line: the saved state after `Frame` frames.
struct Logged
{
    int Frame;
    std::string Figures; // paid, unlocked, upgrades, tutorial, carried
    std::vector<float> Numbers;
    bool GoalReached;
    State Saved;
};

PreferenceStore::StoredValue ValueOf(const std::string& text)
{
    const std::string value = text.substr(2);
    if (text.starts_with("i:"))
        return std::stoi(value);
    if (text.starts_with("f:"))
        return std::stof(value);
    return value;
}

std::vector<Logged> ProgressLines(const std::string& output)
{
    static const std::regex line(
        R"(\[Bot\] progress frame (\d+) \([0-9.]+ s\): (paid (\S+), unlocked (\S+), upgrades (\S+), tutorial (\S+), carried ([^,;]+))(, goal reached)?;([^\n]*)\n)");
    std::vector<Logged> lines;
    State state;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator();
         ++it)
    {
        const std::smatch& m = *it;
        std::istringstream changed(m[9]);
        for (std::string item; changed >> item;)
            if (const size_t equals = item.find('='); equals != std::string::npos)
                state.insert_or_assign(item.substr(0, equals), ValueOf(item.substr(equals + 1)));
        lines.push_back({std::stoi(m[1]), m[2], {}, m[8].matched, state});
        for (int i = 3; i <= 7; ++i)
            lines.back().Numbers.push_back(std::stof(m[i]));
    }
    return lines;
}

// Paid, unlocked, upgrades and tutorial never go down in play; what is carried may.
bool NoLessProgress(const Logged& later, const Logged& earlier)
{
    for (size_t i = 0; i < 4; ++i)
        if (later.Numbers[i] < earlier.Numbers[i])
            return false;
    return true;
}

// What the save holds after a kill: the logged state it equals, and the last frame whose play it keeps
// whole. Only whole frames: a flush asked for inside a frame is written at the frame's end.
struct Verdict
{
    const Logged* Held = nullptr; // null: the state after the last frame, which the bot did not log
    int LastFrame = 0;
};

Verdict Match(const std::vector<Logged>& lines, const State& saved, int killedAfter)
{
    for (size_t i = lines.size(); i-- > 0;)
        if (Equal(saved, lines[i].Saved))
            return {&lines[i], i + 1 < lines.size() ? lines[i + 1].Frame - 1 : killedAfter};
    return {nullptr, killedAfter};
}

// The keys whose write is followed by a flush at once: unlocks, upgrade levels, the tutorial's flags.
bool IsFlushPoint(const std::string& key)
{
    return (key.ends_with("_UNLOCKED_KEY") &&
            (key.starts_with("STASH_AREA_") || key.starts_with("COST_AREA_"))) ||
           (key.starts_with("UPGRADE_") && key.ends_with("_LEVEL")) || key.starts_with("TUTORIAL_");
}

class CrashResumeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("starwreck-crash-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The game on the save, playing `play` ("--bot ..." or "--input FILE") for `frames` frames.
    ShellResult Launch(const std::string& play, int frames, const std::string& environment = "") const
    {
        return Shell(environment + ShellQuote(STARWRECK_EXE) + " --headless " + play + " --frames " +
                     std::to_string(frames) + " --save-dir " + ShellQuote(Save().string()));
    }
    static std::string Bot(const Plan& plan)
    {
        return "--bot --until level2 --seed " + std::to_string(plan.GameSeed);
    }
    static std::string KillAtWrite(int write)
    {
        return "LD_PRELOAD=" + ShellQuote(STARWRECK_KILL_SHIM) +
               " ASAN_OPTIONS=verify_asan_link_order=0 STARWRECK_KILL_AFTER_TEXT='Player position' "
               "STARWRECK_KILL_WRITES_TO=save.sqlite-wal STARWRECK_KILL_AT_WRITE=" +
               std::to_string(write) + " ";
    }
    fs::path Save() const { return dir / "save"; }
    SavedState ReadSave() const { return ReadSavedState(Save() / "save.sqlite", dir / "copy"); }

    // A launch starts from the save as it is: its first logged state is the file's, and nothing in it is
    // found damaged.
    // `unlogged`: the last state the killed run logged, when the save holds the one after it, which it
    // did not log; then the save may hold no less progress.
    void ExpectStartsFrom(const ShellResult& run, const std::vector<Logged>& lines, const SavedState& before,
                          const std::optional<Logged>& unlogged) const
    {
        ASSERT_FALSE(lines.empty()) << run.Output;
        EXPECT_EQ(lines.front().Frame, 0);
        EXPECT_TRUE(Equal(lines.front().Saved, StateOf(before)))
            << "the launch did not start from the saved state; it had"
            << Difference(lines.front().Saved, StateOf(before));
        if (unlogged)
        {
            EXPECT_TRUE(NoLessProgress(lines.front(), *unlogged))
                << "the save went back from " << unlogged->Figures << " to " << lines.front().Figures;
        }
        EXPECT_THAT(run.Output, Not(HasSubstr("could not be read")));
        EXPECT_THAT(run.Output, Not(HasSubstr("Preferences:")));
    }

    fs::path dir;
};

TEST_F(CrashResumeTest, RunsKilledAtRandomFramesResumeLosingAtMostTheAutosaveIntervalAndReachLevelTwo)
{
    if (SANITIZED)
        GTEST_SKIP() << "minutes of game time per plan: run in the release build";
    std::vector<uint32_t> plans(std::begin(PLANS), std::end(PLANS));
    if (const char* only = std::getenv("STARWRECK_CRASH_PLAN"))
        plans = {static_cast<uint32_t>(std::stoul(only))};
    int worstLoss = 0;
    for (uint32_t seed : plans)
    {
        const Plan plan = MakePlan(seed);
        SCOPED_TRACE(fmt::format("plan {} (game seed {}; STARWRECK_CRASH_PLAN={} repeats it)", seed,
                                 plan.GameSeed, seed));
        fs::remove_all(Save());
        int played = 0;
        std::optional<Logged> unlogged;
        bool reached = false;
        for (size_t k = 0; k < plan.Kills.size() && !reached; ++k)
        {
            const Kill& kill = plan.Kills[k];
            SCOPED_TRACE(fmt::format("kill {}: after frame {} at write {}", k + 1, kill.Frames, kill.Write));
            const SavedState before = ReadSave();
            const ShellResult run = Launch(Bot(plan), kill.Frames, KillAtWrite(kill.Write));
            const std::vector<Logged> lines = ProgressLines(run.Output);
            ExpectStartsFrom(run, lines, before, unlogged);
            ASSERT_FALSE(lines.empty());
            // A quit's flush with nothing to write never reaches the write the kill waits for.
            if (run.Status == 0)
            {
                EXPECT_GT(kill.Write, 0) << "not killed:\n" << run.Output;
            }
            // A run that reaches level 2 stops one frame after the bot sees it.
            reached = lines.back().GoalReached;
            const int killedAfter = reached ? lines.back().Frame + 1 : kill.Frames;
            played += killedAfter;

            const SavedState after = ReadSave();
            ASSERT_TRUE(after.Exists);
            EXPECT_EQ(after.Integrity, "ok");
            EXPECT_EQ(after.Problem, "");
            const Verdict verdict = Match(lines, StateOf(after), killedAfter);
            // Only a run that quit cleanly leaves the one state the bot did not log, its last frame's.
            EXPECT_TRUE(verdict.Held || run.Status == 0) << "the save holds a state no frame ended with:"
                                                         << Difference(StateOf(after), lines.back().Saved);
            const int lost = killedAfter - verdict.LastFrame;
            const std::string held = verdict.Held ? verdict.Held->Figures : "the last frame's, not logged";
            EXPECT_LE(lost, AUTOSAVE_FRAMES + 1)
                << "the save holds the state of frame " << verdict.LastFrame << " (" << held << "), " << lost
                << " frames before the kill";
            worstLoss = std::max(worstLoss, lost);
            unlogged = verdict.Held ? std::nullopt : std::optional<Logged>(lines.back());
            std::printf("plan %u, kill %zu after frame %d (%.2f s), write %d: the save holds frame %d (%s), "
                        "%.2f s of play lost\n",
                        seed, k + 1, killedAfter, killedAfter / 60.0, kill.Write, verdict.LastFrame,
                        held.c_str(), lost / 60.0);
        }
        // The last launch plays on from the last kill's save to level 2.
        const SavedState before = ReadSave();
        const ShellResult last = Launch(Bot(plan), LEVEL2_FRAMES - played);
        const std::vector<Logged> lines = ProgressLines(last.Output);
        EXPECT_EQ(last.Status, 0) << last.Output;
        ExpectStartsFrom(last, lines, before, unlogged);
        EXPECT_THAT(last.Output, HasSubstr("[Bot] summary: level2 reached"));
        if (!lines.empty())
            played += lines.back().Frame;
        std::printf("plan %u: level 2 after %.1f s of play in %zu launches\n", seed, played / 60.0,
                    plan.Kills.size() + 1);
        EXPECT_EQ(ReadSave().Integrity, "ok");
    }
    std::printf("worst loss: %d frames (%.2f s of play)\n", worstLoss, worstLoss / 60.0);
}

// A kill right after each commit of the save, during a bot run to level 2: at every autosave, every flush
// point (the story, each step of the tutorial, each unlock, each upgrade) and the quit. The kill shim copies
// the files after each commit, as the kill there would leave them, without ending the run; each copy holds
// exactly the state of a frame's end, never a later frame before an earlier one, and a flush point's key is
// there at the end of the very frame that wrote it. Then one real kill, right after the commit of the
// mining step (finished inside the hit that empties its last node, before the ore is carried), leaves the
// same file.
TEST_F(CrashResumeTest, AKillRightAfterEveryCommitLeavesTheStateOfAFramesEnd)
{
    if (SANITIZED)
        GTEST_SKIP() << "minutes of game time: run in the release build";
    const Plan plan{0, 11, {}};
    const fs::path snapshots = dir / "snapshots";
    fs::create_directories(snapshots);
    const std::string shim =
        "LD_PRELOAD=" + ShellQuote(STARWRECK_KILL_SHIM) +
        " ASAN_OPTIONS=verify_asan_link_order=0 STARWRECK_KILL_WRITES_TO=save.sqlite-wal ";
    const ShellResult run = Launch(Bot(plan), LEVEL2_FRAMES,
                                   shim + "STARWRECK_SNAPSHOT_SYNCS=" + ShellQuote(snapshots.string()) + " ");
    ASSERT_EQ(run.Status, 0) << run.Output;
    ASSERT_THAT(run.Output, HasSubstr("[Bot] summary: level2 reached"));
    const std::vector<Logged> lines = ProgressLines(run.Output);
    ASSERT_FALSE(lines.empty());

    // The frame each flush point's key was first logged with its value.
    std::map<std::string, int> flushedAt;
    for (const Logged& line : lines)
        for (const auto& [key, value] : line.Saved)
            if (IsFlushPoint(key) && !flushedAt.contains(key))
                flushedAt[key] = line.Frame;
    std::map<std::string, int> seenAt; // the frame of the first copy holding each flush point's key
    size_t count = 0;
    size_t lastMatched = 0;
    int mining = 0; // the commit that first holds the mining step
    while (fs::exists(snapshots / std::to_string(count + 1)))
        ++count;
    ASSERT_GT(count, 20u) << run.Output;
    for (size_t n = 1; n <= count; ++n)
    {
        SCOPED_TRACE(fmt::format("commit {} of {}", n, count));
        const SavedState copy = ReadSavedState(snapshots / std::to_string(n) / "save.sqlite", dir / "copy");
        ASSERT_EQ(copy.Integrity, "ok");
        const State saved = StateOf(copy);
        auto held = std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(lastMatched), lines.end(),
                                 [&](const Logged& line) { return Equal(saved, line.Saved); });
        if (held == lines.end())
        {
            // The quit's commit holds the last frame, which the bot does not log; nothing may follow it.
            EXPECT_EQ(n, count) << "a state no frame ended with:"
                                << Difference(saved, lines[lastMatched].Saved);
            continue;
        }
        lastMatched = static_cast<size_t>(held - lines.begin());
        for (const auto& [key, value] : saved)
            if (IsFlushPoint(key) && !seenAt.contains(key))
            {
                seenAt[key] = held->Frame;
                if (key == "TUTORIAL_STEP3_COMPLETED")
                    mining = static_cast<int>(n);
            }
    }
    // Every flush point of the run is on disk at the end of the frame that reached it.
    EXPECT_EQ(seenAt, flushedAt);
    for (const char* key : {"TUTORIAL_STORY_TELLING_SAVE_KEY", "TUTORIAL_STEP2_COMPLETED",
                            "TUTORIAL_STEP3_COMPLETED", "TUTORIAL_STEP4_COMPLETED"})
        EXPECT_TRUE(flushedAt.contains(key)) << key << " was never reached";
    EXPECT_TRUE(std::any_of(flushedAt.begin(), flushedAt.end(),
                            [](const auto& entry) { return entry.first.starts_with("UPGRADE_"); }));
    EXPECT_TRUE(std::any_of(flushedAt.begin(), flushedAt.end(),
                            [](const auto& entry) { return entry.first.starts_with("STASH_AREA_"); }));

    // The same run, killed for real right after the mining step's commit.
    ASSERT_GT(mining, 0);
    const SavedState expected =
        ReadSavedState(snapshots / std::to_string(mining) / "save.sqlite", dir / "copy");
    fs::remove_all(Save());
    const ShellResult killed =
        Launch(Bot(plan), LEVEL2_FRAMES, shim + "STARWRECK_KILL_AFTER_SYNC=" + std::to_string(mining) + " ");
    EXPECT_NE(killed.Status, 0) << "not killed";
    const SavedState after = ReadSave();
    EXPECT_EQ(after.Integrity, "ok");
    EXPECT_TRUE(Equal(StateOf(after), StateOf(expected))) << Difference(StateOf(after), StateOf(expected));
    std::printf("%zu commits, each the state of a frame's end; %zu flush points on disk in their own frame\n",
                count, seenAt.size());
}

// Killed while the death popup is open: the pickups of the death lie in the save, the astronaut comes back
// at the landing deck on the next launch, and the bot plays on from there.
TEST_F(CrashResumeTest, AKillWhileTheDeathPopupIsOpenResumesAndReachesLevelTwo)
{
    if (SANITIZED)
        GTEST_SKIP() << "minutes of game time: run in the release build";
    const Plan plan{0, 5, {}};
    // Forty seconds of the bot: the tutorial under way and ore carried.
    ASSERT_EQ(Launch(Bot(plan), 40 * 60).Status, 0);
    // Out into space until the tank and the extra time run out; the popup opens 2.5 s after the death.
    const fs::path script = fs::path(__FILE__).parent_path() / "data" / "stay_in_space.input";
    const ShellResult died = Launch("--input " + ShellQuote(script.string()), 45 * 60, KillAtWrite(0));
    ASSERT_THAT(died.Output, HasSubstr("[Analytics] PlayerDeath"));
    ASSERT_NE(died.Status, 0) << died.Output;
    const SavedState before = ReadSave();
    ASSERT_EQ(before.Integrity, "ok");
    EXPECT_TRUE(StateOf(before).contains("DROPABLE_TYPES_KEY")) << "the death's pickups are saved";

    const ShellResult resumed = Launch(Bot(plan), LEVEL2_FRAMES);
    EXPECT_EQ(resumed.Status, 0) << resumed.Output;
    ExpectStartsFrom(resumed, ProgressLines(resumed.Output), before, std::nullopt);
    EXPECT_THAT(resumed.Output, HasSubstr("[Bot] summary: level2 reached"));
}
} // namespace
