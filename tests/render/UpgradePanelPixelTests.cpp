// The upgrade zone in the real window build (SDL's offscreen driver on Mesa): inside the zone after the
// first resource, the panel covers the lower screen and a tap on an upgrade button buys it; before the
// first resource the panel stays shut and the minimap in the top-right corner shows the minimap
// camera's view of the ship. Checked by pixel statistics of screen regions, never by an exact image.

#include "platform/save/PreferenceStore.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <stb_image.h> // the implementation is compiled once, by the window run tests

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace
{
const fs::path SCENE =
    fs::path(STARWRECK_ASSET_DIR).parent_path() / "tests/upgrades/data/upgrade_zone_inside.json";

struct Shot
{
    int Status = -1;
    std::string Output;
    int Width = 0, Height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> Pixels{nullptr, stbi_image_free};

    glm::vec3 At(int x, int y) const
    {
        const unsigned char* p = Pixels.get() + (static_cast<size_t>(y) * Width + x) * 3;
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
    // The share of a region's pixels (x0..x1, y0..y1 from the top-left) that pass a colour test.
    double Share(const std::function<bool(glm::vec3)>& test, int x0, int y0, int x1, int y1) const
    {
        long hits = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                hits += test(At(x, y)) ? 1 : 0;
        return static_cast<double>(hits) / (static_cast<double>(x1 - x0) * (y1 - y0));
    }
    // How many distinct colours (in steps of 1/16) a region holds: a flat fill has one or two.
    int Colours(int x0, int y0, int x1, int y1) const
    {
        std::array<bool, 4096> seen{};
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                glm::ivec3 q = glm::ivec3(At(x, y) * 15.99f);
                bool& s = seen[static_cast<size_t>(q.x * 256 + q.y * 16 + q.z)];
                count += s ? 0 : 1;
                s = true;
            }
        return count;
    }
};

class UpgradePanelPixelTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("starwreck-upgrade-panel-" + std::to_string(getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "save");
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    // A save in which the astronaut has mined before and carries 25 iron.
    void SaveHavingMined()
    {
        auto store = PreferenceStore::Open(m_Dir / "save" / "save.sqlite");
        store->SetInt("HAS_COLLECTED_FIRST_RESOURCE", 1);
        store->SetFloat("Player_IRON_KEY", 25.0f);
        store->SetInt("Player_IRON_UNLOCKED_KEY", 1);
        ASSERT_TRUE(store->Flush());
    }

    Shot Run(const std::string& arguments)
    {
        Shot shot;
        const fs::path png = m_Dir / "shot.png";
        const std::string command = "env SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 '" +
                                    std::string(STARWRECK_EXE) + "' --seed 1 --scene '" + SCENE.string() +
                                    "' --save-dir '" + (m_Dir / "save").string() + "' --screenshot '" +
                                    png.string() + "' " + arguments + " 2>&1";
        if (FILE* pipe = popen(command.c_str(), "r"))
        {
            std::array<char, 4096> buffer;
            for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
                shot.Output.append(buffer.data(), n);
            int status = pclose(pipe);
            shot.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        int channels = 0;
        shot.Pixels.reset(stbi_load(png.string().c_str(), &shot.Width, &shot.Height, &channels, 3));
        return shot;
    }

    fs::path m_Dir;
};

// The 540 x 960 window shows the canvas at half size. The panel spans canvas y -930..-30, x -500..500;
// the minimap view canvas x 207..503, y 462..758 (inside a 320 frame).
constexpr int PANEL_X0 = 30, PANEL_X1 = 510, PANEL_Y0 = 520, PANEL_Y1 = 930;
constexpr int MAP_X0 = 378, MAP_X1 = 518, MAP_Y0 = 105, MAP_Y1 = 245;

bool PanelBlue(glm::vec3 c)
{
    return c.z > c.x + 0.08f && c.z < 0.45f && c.x < 0.2f;
}
bool FrameBlue(glm::vec3 c)
{
    return glm::all(glm::lessThan(glm::abs(c - glm::vec3(0.55f, 0.8f, 1.0f)), glm::vec3(0.1f)));
}
bool ButtonGreen(glm::vec3 c)
{
    return c.y > 0.6f && c.x < 0.35f && c.z < 0.5f;
}
} // namespace

TEST_F(UpgradePanelPixelTest, InsideTheZoneAfterMiningThePanelCoversTheLowerScreenAndATapBuys)
{
    SaveHavingMined();
    // The speed item's button sits at canvas (335, -270): screen (437, 345) from the bottom-left.
    const fs::path script = m_Dir / "buy.txt";
    std::ofstream(script) << "at 1.0\npress 437 345\nwait 0.05\nrelease\n";
    Shot before = Run("--frames 50");
    ASSERT_EQ(before.Status, 0) << before.Output;
    ASSERT_EQ(before.Width, 540);
    EXPECT_GT(before.Share(PanelBlue, PANEL_X0, PANEL_Y0, PANEL_X1, PANEL_Y1), 0.45) << "no panel";
    EXPECT_GT(before.Share(ButtonGreen, 390, 590, 480, 640), 0.6) << "the affordable speed button is green";
    EXPECT_LT(before.Share(FrameBlue, MAP_X0 - 15, MAP_Y0 - 15, MAP_X1 + 15, MAP_Y1 + 15), 0.02)
        << "the minimap hides in the zone";

    Shot after = Run("--frames 90 --input '" + script.string() + "'");
    ASSERT_EQ(after.Status, 0) << after.Output;
    EXPECT_NE(after.Output.find("[Analytics] Upgrade:Speed:Level02"), std::string::npos) << after.Output;
    EXPECT_LT(after.Share(ButtonGreen, 390, 590, 480, 640), 0.05) << "the next level is unaffordable: grey";
    EXPECT_GT(after.Share(PanelBlue, PANEL_X0, PANEL_Y0, PANEL_X1, PANEL_Y1), 0.45) << "the panel stays open";
}

TEST_F(UpgradePanelPixelTest, BeforeTheFirstResourceThePanelStaysShutAndTheMinimapShowsTheShip)
{
    Shot shot = Run("--fresh --frames 40");
    ASSERT_EQ(shot.Status, 0) << shot.Output;
    ASSERT_EQ(shot.Width, 540);
    EXPECT_LT(shot.Share(PanelBlue, PANEL_X0, PANEL_Y0, PANEL_X1, PANEL_Y1), 0.1) << "the panel opened";
    // The frame shows around the view; the view itself is a picture, not the frame's flat colour.
    EXPECT_GT(shot.Share(FrameBlue, MAP_X0 - 10, MAP_Y0 - 8, MAP_X1 + 10, MAP_Y0 - 2), 0.5) << "no frame";
    EXPECT_LT(shot.Share(FrameBlue, MAP_X0, MAP_Y0, MAP_X1, MAP_Y1), 0.05) << "the view is not drawn";
    EXPECT_GT(shot.Colours(MAP_X0, MAP_Y0, MAP_X1, MAP_Y1), 6) << "the view shows nothing but a flat fill";
    // The ship's grey floor seen from above fills much of the view.
    EXPECT_GT(shot.Share([](glm::vec3 c) { return c.x > 0.3f && std::abs(c.x - c.z) < 0.15f; }, MAP_X0,
                         MAP_Y0, MAP_X1, MAP_Y1),
              0.2)
        << "no ship in the minimap";
}
