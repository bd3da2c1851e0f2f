// The window build's sound, heard through SDL's disk audio driver (the mix written to a file as it is
// played) under Xvfb: a scripted walk to an iron node mines it, and the samples are judged by
// statistics: not silent, never clipped, and the laser's hum there once the laser fires.

#include "support/AudioStats.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr double SAMPLE_RATE = 48000.0; // the device as the game opens it: mono float
constexpr double HUM_HZ = 180.0;

std::string Quote(const std::string& text)
{
    return "'" + std::regex_replace(text, std::regex("'"), "'\\''") + "'";
}

std::string RunShell(const std::string& command, int& status)
{
    std::string output;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r"))
    {
        std::array<char, 4096> buffer;
        for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            output.append(buffer.data(), n);
        const int raw = pclose(pipe);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return output;
}

std::vector<float> ReadSamples(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(samples.size() * sizeof(float)),
              reinterpret_cast<char*>(samples.data()));
    return samples;
}
} // namespace

TEST(WindowAudioTest, AScriptedMiningWalkIsHeardWithTheLasersHumAndNeverClips)
{
    const fs::path dir = fs::temp_directory_path() / ("starwreck-audio-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path wav = dir / "mix.raw";
    const fs::path script = fs::path(__FILE__).parent_path() / "data" / "mine_iron_node.input";
    int status = -1;
    const std::string output =
        RunShell("xvfb-run -a -s '-screen 0 540x960x24' env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
                     Quote(wav.string()) + " ASAN_OPTIONS=detect_leaks=0 " + Quote(STARWRECK_EXE) +
                     " --seed 1 --fresh --frames 300 --input " + Quote(script.string()) + " --save-dir " +
                     Quote((dir / "save").string()),
                 status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("No audio device"), std::string::npos) << output;
    ASSERT_NE(output.find("[Analytics] ResourceCollected:IRON"), std::string::npos)
        << "the walk did not mine";

    const std::vector<float> mix = ReadSamples(wav);
    fs::remove_all(dir);
    ASSERT_GT(mix.size(), size_t(SAMPLE_RATE)) << "less than a second was played";
    EXPECT_GT(Rms(mix.data(), mix.size()), 0.005) << "silent";
    EXPECT_LT(Peak(mix.data(), mix.size()), 1.0f) << "clipped";

    // The hum's tone in fifths of a second: absent before the walk starts, strong once the laser fires.
    const size_t window = size_t(SAMPLE_RATE / 5);
    double strongest = 0.0;
    for (size_t at = 0; at + window <= mix.size(); at += window)
        strongest = std::max(strongest, ToneAmplitude(mix.data() + at, window, HUM_HZ, SAMPLE_RATE));
    EXPECT_LT(ToneAmplitude(mix.data(), window, HUM_HZ, SAMPLE_RATE), 0.01) << "a hum before any mining";
    EXPECT_GT(strongest, 0.03) << "no laser hum while mining";
}
