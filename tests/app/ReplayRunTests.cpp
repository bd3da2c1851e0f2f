// Recorded and replayed runs of the real executable: a replay ends as its recording did, a recording cut
// off by a kill is still a script, and a replay the command line contradicts never starts.

#include "platform/input/InputScript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace
{
const fs::path ASSETS = STARWRECK_ASSET_DIR;
const fs::path WALK = fs::path(__FILE__).parent_path() / "data" / "pay_machine_stash.input";

struct GameRun
{
    int Status = -1;
    bool Killed = false;
    std::string Output; // standard output and error together
};

std::string Quoted(const fs::path& path)
{
    return "'" + std::regex_replace(path.string(), std::regex("'"), "'\\''") + "'";
}

enum class Mode
{
    Headless,
    // SDL's offscreen driver on Mesa; its driver keeps a few bytes at exit, so no leak check.
    Window
};

// `environment` goes before the command, as in a shell ("NAME=value ...").
GameRun Starwreck(const std::string& arguments, const std::string& environment = "",
                  Mode mode = Mode::Headless)
{
    const std::string command =
        mode == Mode::Window
            ? "env SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 " + environment + " " +
                  Quoted(STARWRECK_EXE) + " " + arguments + " 2>&1"
            : environment + " " + Quoted(STARWRECK_EXE) + " --headless " + arguments + " 2>&1";
    GameRun run;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 4096> buffer;
        for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            run.Output.append(buffer.data(), n);
        const int status = pclose(pipe);
        // The shell may run the game as its child and report the signal as 128 + its number.
        run.Killed = (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
                     (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL);
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

std::string DigestLine(const std::string& output)
{
    std::smatch line;
    return std::regex_search(output, line, std::regex("Digest [0-9a-f]{16}: [^\n]*")) ? line.str() : "";
}

std::string Text(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ReplayRunTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("starwreck-replay-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    // A fresh save folder of its own.
    std::string Save(const std::string& name) const { return "--save-dir " + Quoted(m_Dir / name); }
    fs::path m_Dir;
};

TEST_F(ReplayRunTest, AReplayEndsWithTheRecordedSaveAndPoseAndRecordsTheSameFileAgain)
{
    const fs::path first = m_Dir / "walk.rec";
    const GameRun recorded = Starwreck("--seed 4242 --print-digest --input " + Quoted(WALK) + " --record " +
                                       Quoted(first) + " " + Save("a"));
    ASSERT_EQ(recorded.Status, 0) << recorded.Output;
    const std::string digest = DigestLine(recorded.Output);
    ASSERT_THAT(digest, HasSubstr("saved keys, player at")) << recorded.Output;
    EXPECT_THAT(Text(first), StartsWith("session seed 4242 scene \"scenes/level.json\"\nat "));

    // The seed may be repeated; the scene comes from the recording. Recording the replay proves the round
    // trip.
    const fs::path second = m_Dir / "again.rec";
    const GameRun replayed = Starwreck("--seed 4242 --print-digest --replay " + Quoted(first) + " --record " +
                                       Quoted(second) + " " + Save("b"));
    ASSERT_EQ(replayed.Status, 0) << replayed.Output;
    EXPECT_EQ(DigestLine(replayed.Output), digest);
    EXPECT_EQ(Text(second), Text(first));

    // The digest sees what the input did: the same seed without it ends elsewhere.
    const int frames = static_cast<int>(InputScript::Load(first).Duration() * 60.0 + 0.5);
    const GameRun idle =
        Starwreck("--seed 4242 --print-digest --frames " + std::to_string(frames) + " " + Save("c"));
    ASSERT_EQ(idle.Status, 0) << idle.Output;
    EXPECT_NE(DigestLine(idle.Output), digest);
}

TEST_F(ReplayRunTest, AWindowRecordingIsTheHeadlessOneAndReplaysHeadless)
{
    // Recording makes the window keep the fixed 1/60 s step, so the same input lands on the same frames.
    const fs::path window = m_Dir / "window.rec";
    const GameRun windowed = Starwreck("--seed 11 --frames 120 --print-digest --input " + Quoted(WALK) +
                                           " --record " + Quoted(window) + " " + Save("a"),
                                       "", Mode::Window);
    ASSERT_EQ(windowed.Status, 0) << windowed.Output;
    const fs::path headless = m_Dir / "headless.rec";
    const GameRun direct = Starwreck("--seed 11 --frames 120 --input " + Quoted(WALK) + " --record " +
                                     Quoted(headless) + " " + Save("b"));
    ASSERT_EQ(direct.Status, 0) << direct.Output;
    EXPECT_EQ(Text(window), Text(headless));

    const GameRun replayed = Starwreck("--print-digest --replay " + Quoted(window) + " " + Save("c"));
    ASSERT_EQ(replayed.Status, 0) << replayed.Output;
    EXPECT_EQ(DigestLine(replayed.Output), DigestLine(windowed.Output));
    EXPECT_FALSE(DigestLine(replayed.Output).empty());
}

TEST_F(ReplayRunTest, ARecordingCutOffByAKillIsAWholeScriptThatReplays)
{
    // A scene outside the assets folder, with a space and a '#' in its name: recorded as an absolute path.
    const fs::path scene = m_Dir / "my level #2.json";
    fs::copy_file(ASSETS / "scenes" / "level.json", scene);
    const fs::path recording = m_Dir / "cut.rec";
    // Write 1 is the session line, then one per frame with input; the kill comes before the 8th, in the
    // middle of the walk's drag.
    const GameRun killed =
        Starwreck("--seed 5 --scene " + Quoted(scene) + " --input " + Quoted(WALK) + " --record " +
                      Quoted(recording) + " " + Save("a"),
                  "LD_PRELOAD=" STARWRECK_KILL_SHIM " ASAN_OPTIONS=verify_asan_link_order=0 "
                  "STARWRECK_KILL_WRITES_TO=cut.rec STARWRECK_KILL_AT_WRITE=8");
    ASSERT_TRUE(killed.Killed) << killed.Status << killed.Output;

    const std::string text = Text(recording);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "every line complete";
    const InputScript script = InputScript::Load(recording);
    ASSERT_TRUE(script.Header().has_value());
    EXPECT_EQ(*script.Header(), (SessionHeader{5u, fs::weakly_canonical(scene).string()}));
    int frames = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        frames += line.rfind("at ", 0) == 0;
    EXPECT_EQ(frames, 6) << "the frames written before the kill, without an end line:\n" << text;

    const GameRun replayed = Starwreck("--replay " + Quoted(recording) + " " + Save("b"));
    EXPECT_EQ(replayed.Status, 0) << replayed.Output;
}

TEST_F(ReplayRunTest, ContradictionsAndRecordingsOverTheGamesOwnFilesAreRefusedInOneLine)
{
    const fs::path recording = m_Dir / "rec.input";
    std::ofstream(recording) << "session seed 4242 scene \"scenes/level.json\"\nat 0.5\npress 270 480\n";
    const fs::path script = m_Dir / "walk.input";
    std::ofstream(script) << "at 0.5\npress 270 480\n";
    fs::create_directories(m_Dir / "save");
    std::ofstream(m_Dir / "save" / "save.sqlite") << "not touched";
    const std::string replay = " --replay " + Quoted(recording);
    struct Case
    {
        std::string Arguments;
        std::string Error;
    };
    const Case cases[] = {
        {"--seed 7" + replay,
         "--seed 7 conflicts with the recording " + recording.string() + ", made with seed 4242"},
        {"--scene " + Quoted(m_Dir / "other.json") + replay, "conflicts with the recording"},
        {"--replay " + Quoted(script), "(it has no 'session' line); play it with --input"},
        {"--input " + Quoted(script) + replay, "--input and --replay both play a script"},
        {"--record " + Quoted(m_Dir / "save" / "save.sqlite"), "would overwrite the game's own save.sqlite"},
        {"--record " + Quoted(m_Dir), "--record needs a file, and " + m_Dir.string() + " is a folder"},
        {"--input " + Quoted(script) + " --record " + Quoted(script), "is the script being played"},
        {"--scene " + Quoted(m_Dir / "level.json") + " --record " + Quoted(m_Dir / "." / "level.json"),
         "is the scene"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Arguments);
        const GameRun run = Starwreck(c.Arguments + " " + Save("save"));
        EXPECT_EQ(run.Status, 2);
        EXPECT_THAT(run.Output, HasSubstr(c.Error));
        EXPECT_EQ(std::count(run.Output.begin(), run.Output.end(), '\n'), 1) << run.Output;
    }
    EXPECT_EQ(Text(m_Dir / "save" / "save.sqlite"), "not touched");
    EXPECT_EQ(Text(script), "at 0.5\npress 270 480\n");
}
} // namespace
