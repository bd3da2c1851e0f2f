// A session with a player's pause in it: the script goes on through the pause (its clock is session
// time, not the stopped game clock), the menu resumes the game, and the recording replays to the same end.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Standard output and error of one headless run.
std::string RunHeadless(const std::string& arguments)
{
    std::string out;
    const std::string command = std::string(STARWRECK_EXE) + " --headless " + arguments + " 2>&1";
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char chunk[4096];
        while (size_t n = fread(chunk, 1, sizeof chunk, pipe))
            out.append(chunk, n);
        pclose(pipe);
    }
    return out;
}

std::string Capture(const std::string& text, const std::string& pattern)
{
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? m[1].str() : std::string();
}

TEST(PausedReplayTest, AScriptPausesAndResumesThroughTheMenuAndItsRecordingReplaysToTheSameEnd)
{
    const fs::path dir =
        fs::temp_directory_path() / ("starwreck-paused-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    // Walk, tap the pause button (top left), wait two seconds, tap Resume, walk again.
    std::ofstream(dir / "in.txt") << "at 0.3\npress 270 200\nmove 270 400 1.0\nrelease\n"
                                     "at 1.5\npress 37 605\nwait 0.1\nrelease 37 605\nwait 2.0\n"
                                     "press 270 500\nwait 0.1\nrelease 270 500\nwait 0.5\n"
                                     "press 270 300\nmove 200 500 1.0\nrelease\nwait 0.5\n";
    const std::string d = dir.string();
    const std::string recorded = RunHeadless("--save-dir " + d + "/a --fresh --input " + d +
                                             "/in.txt --record " + d + "/run.rec --print-digest");
    const std::string replayed =
        RunHeadless("--save-dir " + d + "/b --fresh --replay " + d + "/run.rec --print-digest");
    fs::remove_all(dir);

    const std::string digest = Capture(recorded, "(Digest [0-9a-f]+)");
    ASSERT_FALSE(digest.empty()) << recorded;
    EXPECT_EQ(Capture(replayed, "(Digest [0-9a-f]+)"), digest) << replayed;
    // The run lasts the script's 5.7 s and 2 s to settle; the 2.1 s from the pause's release to Resume's are
    // not game time.
    const double gameSeconds = std::stod(Capture(recorded, "after ([0-9.]+) s"));
    EXPECT_NEAR(gameSeconds, 7.7 - 2.1, 0.05);
}
} // namespace
