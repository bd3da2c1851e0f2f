// The shipped level steered the way a player steers it: a scripted press-and-drag walks the astronaut
// in the dragged direction, and it comes to rest m_TimeToStop (at most 0.18 s) after the release.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace
{
struct Position
{
    float X = 0, Y = 0, Z = 0;
    bool Found = false;
};

// Runs the game headless for `frames` frames and reads the final player position from its log.
Position RunAndReadPosition(const fs::path& dir, const fs::path& script, int frames)
{
    fs::remove_all(dir / "save");
    const std::string command = std::string("'") + STARWRECK_EXE + "' --headless --seed 1 --frames " +
                                std::to_string(frames) + " --input '" + script.string() + "' --save-dir '" +
                                (dir / "save").string() + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 4096> buffer;
        for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            output.append(buffer.data(), n);
        pclose(pipe);
    }
    std::smatch m;
    Position p;
    if (std::regex_search(output, m,
                          std::regex(R"(Player position \((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\))")))
        p = {std::stof(m[1]), std::stof(m[2]), std::stof(m[3]), true};
    else
        ADD_FAILURE() << "no position in the log:\n" << output;
    return p;
}

TEST(ShippedSceneWalkTest, DragWalksTheAstronautThatWayAndItStopsAfterRelease)
{
    const fs::path dir = fs::temp_directory_path() / ("starwreck-walk-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "drag-right.txt";
    // The joystick appears under the finger as it lands; the finger rests, then drags right.
    std::ofstream(script) << "at 0.5\npress 270 300\nhold 0.3\nmove 370 300 0.25\nhold 2\nrelease\n";

    const Position released = RunAndReadPosition(dir, script, 183); // 3.05 s: the release frame
    const Position almost = RunAndReadPosition(dir, script, 188);   // 0.08 s later: still slowing down
    const Position rested = RunAndReadPosition(dir, script, 195);   // 0.18 s and a frame later
    const Position later = RunAndReadPosition(dir, script, 300);
    fs::remove_all(dir);

    EXPECT_GT(released.X, 8.0f) << "it walked to the right (+x)";
    EXPECT_LT(std::abs(released.Z), 0.25f * released.X) << "mostly along the drag";
    EXPECT_GT(almost.X, released.X);
    EXPECT_GT(rested.X, almost.X);
    EXPECT_FLOAT_EQ(rested.X, later.X);
    EXPECT_FLOAT_EQ(rested.Z, later.Z);
}
} // namespace
