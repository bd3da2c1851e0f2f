// The real window build on Mesa's software rasteriser (SDL's offscreen driver): a scripted drag walks
// the astronaut to an iron node, it mines, and the screenshot shows the slice. Checked by pixel
// statistics, never by an exact image.

#include "platform/save/PreferenceStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace
{
struct RunOutcome
{
    int Status = -1;
    std::string Output;
};

std::string Quote(const std::string& text)
{
    return "'" + std::regex_replace(text, std::regex("'"), "'\\''") + "'";
}

// SDL and the GL driver keep a few hundred bytes at exit, and once the driver is unloaded the leak
// checker of a sanitizer build cannot even name them; the child runs without it. The game's own code
// is leak-checked by the headless and in-process tests.
RunOutcome Starwreck(const std::string& environment, const std::string& arguments)
{
    RunOutcome run;
    const std::string command = "env " + environment + " ASAN_OPTIONS=detect_leaks=0 " +
                                Quote(STARWRECK_EXE) + " " + arguments + " 2>&1";
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 4096> buffer;
        for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            run.Output.append(buffer.data(), n);
        int status = pclose(pipe);
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

struct Image
{
    int Width = 0, Height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> Pixels{nullptr, stbi_image_free};

    glm::vec3 At(int x, int y) const
    {
        const unsigned char* p = Pixels.get() + (static_cast<size_t>(y) * Width + x) * 3;
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
    // The share of pixels of a region (whole image by default) that pass a colour test.
    double Share(const std::function<bool(glm::vec3)>& test, int x0 = 0, int y0 = 0, int x1 = -1,
                 int y1 = -1) const
    {
        x1 = x1 < 0 ? Width : x1;
        y1 = y1 < 0 ? Height : y1;
        long hits = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                hits += test(At(x, y)) ? 1 : 0;
        return static_cast<double>(hits) / (static_cast<double>(x1 - x0) * (y1 - y0));
    }
};

Image Load(const fs::path& file)
{
    Image image;
    int channels = 0;
    image.Pixels.reset(stbi_load(file.string().c_str(), &image.Width, &image.Height, &channels, 3));
    return image;
}

float Luma(glm::vec3 c)
{
    return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
}

class WindowRunTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("starwreck-window-" + std::to_string(getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    fs::path m_Dir;
};
} // namespace

TEST_F(WindowRunTest, AScriptedWalkMinesANodeAndTheScreenshotShowsTheSlice)
{
    const fs::path script = m_Dir / "walk.txt";
    // The joystick wakes 0.2 s after the press; dragging down-left walks towards the first iron node.
    std::ofstream(script) << "at 0.5\npress 270 480\nhold 0.3\nmove 205 405 0.2\nhold 0.5\nrelease\n";
    const fs::path shot = m_Dir / "shot.png";
    RunOutcome run =
        Starwreck("SDL_VIDEODRIVER=offscreen",
                  "--seed 1 --fresh --frames 300 --input " + Quote(script.string()) + " --screenshot " +
                      Quote(shot.string()) + " --save-dir " + Quote((m_Dir / "save").string()));
    ASSERT_EQ(run.Status, 0) << run.Output;
    EXPECT_THAT(run.Output, HasSubstr("[Analytics] ResourceCollected:IRON"));

    Image image = Load(shot);
    ASSERT_EQ(image.Width, 540) << "the default window is 540 x 960";
    ASSERT_EQ(image.Height, 960);

    // Space: dark, bluish pixels where the platform ends.
    EXPECT_GT(image.Share([](glm::vec3 c) { return Luma(c) < 0.12f && c.z > c.x; }), 0.02) << "no sky";
    // The platform: neutral grey, most of the picture.
    EXPECT_GT(image.Share(
                  [](glm::vec3 c) {
                      return Luma(c) > 0.15f && Luma(c) < 0.5f && std::abs(c.x - c.y) < 0.06f &&
                             std::abs(c.y - c.z) < 0.08f;
                  }),
              0.35)
        << "no platform";
    // The astronaut's white suit, in the middle where the camera keeps them.
    EXPECT_GT(
        image.Share([](glm::vec3 c) { return c.x > 0.7f && c.y > 0.7f && c.z > 0.7f; }, 225, 380, 315, 490),
        0.08)
        << "no astronaut in the middle";
    // The iron node: its rust colour.
    EXPECT_GT(image.Share([](glm::vec3 c) { return c.x > c.y + 0.15f && c.y > c.z && c.x > 0.35f; }), 0.005)
        << "no iron node";
    // The iron counter at the top-left shows digits (it stays hidden until the first unit arrives).
    auto digits = [](glm::vec3 c) { return Luma(c) > 0.85f; };
    const double counter = image.Share(digits, 62, 32, 100, 68);
    EXPECT_GT(counter, 0.04) << "no wallet number";

    // Closing saved what was carried: the next launch shows the same counter from its first frames.
    const fs::path again = m_Dir / "again.png";
    run = Starwreck("SDL_VIDEODRIVER=offscreen", "--seed 1 --frames 5 --screenshot " + Quote(again.string()) +
                                                     " --save-dir " + Quote((m_Dir / "save").string()));
    ASSERT_EQ(run.Status, 0) << run.Output;
    Image reopened = Load(again);
    ASSERT_EQ(reopened.Width, 540);
    EXPECT_NEAR(reopened.Share(digits, 62, 32, 100, 68), counter, 0.02)
        << "the counter is not the same after a restart";
}

// Once the story has been told, the tutorial's guide line runs from the astronaut towards the machine's
// stash area, up and to the left of the picture's middle (a save with the story told, so that the run
// need not wait for it).
TEST_F(WindowRunTest, AfterTheStoryTheGuideLineIsDrawnFromTheAstronaut)
{
    fs::create_directories(m_Dir / "save");
    {
        auto store = PreferenceStore::Open(m_Dir / "save" / "save.sqlite");
        store->SetInt("TUTORIAL_STORY_TELLING_SAVE_KEY", 1);
        store->Flush();
    }
    const fs::path shot = m_Dir / "line.png";
    RunOutcome run =
        Starwreck("SDL_VIDEODRIVER=offscreen", "--seed 1 --frames 30 --screenshot " + Quote(shot.string()) +
                                                   " --save-dir " + Quote((m_Dir / "save").string()));
    ASSERT_EQ(run.Status, 0) << run.Output;
    EXPECT_THAT(run.Output, HasSubstr("[Analytics] Tutorial Started (02-Machine)"));

    Image image = Load(shot);
    ASSERT_EQ(image.Width, 540);
    auto cyan = [](glm::vec3 c) { return c.x < 0.6f && c.y > 0.8f && c.z > 0.85f; };
    EXPECT_GT(image.Share(cyan, 200, 400, 250, 480), 0.02) << "no line at the astronaut's feet";
    EXPECT_GT(image.Share(cyan, 90, 340, 200, 450), 0.03) << "no line towards the machine";
    EXPECT_LT(image.Share(cyan, 280, 500, 540, 960), 0.001) << "a line where none should be";
}

TEST(WindowRunNoDisplayTest, WithoutADisplayItSaysSoInOneLineAndHowToRunHeadless)
{
    // Asked for X without one, and asked for nothing at all (SDL must not quietly fall back to a driver
    // that shows nothing).
    for (const char* environment : {"-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11",
                                    "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"})
    {
        SCOPED_TRACE(environment);
        RunOutcome run = Starwreck(environment, "--frames 1 --save-dir /tmp/starwreck-no-display");
        EXPECT_NE(run.Status, 0);
        EXPECT_THAT(run.Output, HasSubstr("no display available"));
        EXPECT_THAT(run.Output, HasSubstr("--headless"));
        EXPECT_EQ(std::count(run.Output.begin(), run.Output.end(), '\n'), 1) << run.Output;
    }
}
