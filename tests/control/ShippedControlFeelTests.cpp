// The shipped level steered by pointer scripts, frame by frame, through the same input path as the mouse:
// from standing, a drag walks along the drag at once (not along the old facing), the stick shows almost
// as the finger lands, a release stops the astronaut within about half a unit, and full stick is about
// 5 units a second. One row per drag: direction, length and timing of the finger.

#include "control/Joystick.h"
#include "platform/input/InputScript.h"
#include "resources/EconomyTestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::string ASSETS = STARWRECK_ASSET_DIR;
constexpr double PRESS_AT = 0.5;
constexpr float PI = 3.14159265f;
constexpr float FULL_STICK_PIXELS = 150.0f; // the ring's radius on the 540 px wide screen

struct Drag
{
    const char* Name;
    float Degrees;     // screen direction of the drag, counter-clockwise from right (90 is up, north)
    float Pixels;      // how far the finger goes from the press
    float DragSeconds; // over how long
    float HoldSeconds; // then held there before the release
    float MinTravel;   // the astronaut covers at least this far along the drag
    float MaxHeading;  // degrees between the drag and where it went, at most
};

struct Trace
{
    double ShownAfter = -1.0;   // seconds from the press to the stick showing
    double AlignedAfter = -1.0; // seconds from the press to moving within 10 degrees of the drag, for good
    float WorstOffLine = 0.0f;  // furthest from the line of the drag through the start, while held
    float HeadingError = 0.0f;  // degrees between the drag and start-to-release
    float Travel = 0.0f;        // along the drag, up to the release
    float StopDistance = 0.0f;  // from the release to rest
    float TopSpeed = 0.0f;      // units per second
};

Trace Play(const Drag& drag)
{
    const fs::path dir =
        fs::temp_directory_path() / ("starwreck-feel-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    Trace trace;
    {
        auto engine = MakeEngine(PreferenceStore::Open(dir / "save.sqlite"));
        engine->Assets().LoadDirectory(ASSETS + "/data");
        engine->LoadScene(ASSETS + "/scenes/level.json");

        const float a = drag.Degrees * PI / 180.0f;
        const glm::vec2 press(270.0f, 480.0f);
        const glm::vec2 to = press + drag.Pixels * glm::vec2(std::cos(a), std::sin(a));
        const double releaseAt = PRESS_AT + drag.DragSeconds + drag.HoldSeconds;
        InputScript script =
            InputScript::Parse(fmt::format("at {}\npress {} {}\nmove {} {} {}\nhold {}\nrelease\n", PRESS_AT,
                                           press.x, press.y, to.x, to.y, drag.DragSeconds, drag.HoldSeconds),
                               "drag");

        // The joystick's up is world +z and its right world +x.
        const glm::vec2 want(std::cos(a), std::sin(a));
        auto ground = [&]
        {
            const glm::vec3 p = FindAny(engine->GetScene(), "Astronaut")->Node().Position();
            return glm::vec2(p.x, p.z);
        };
        glm::vec2 start(0.0f), last(0.0f), released(0.0f);
        std::vector<glm::vec2> window;
        bool misaligned = false;
        double time = 0.0;
        for (int frame = 0; frame < 60 * 6; ++frame)
        {
            time += FRAME;
            script.Feed(time, engine->GetInput());
            engine->Frame(FRAME);
            const glm::vec2 at = ground();
            if (time <= PRESS_AT + 1e-9)
            {
                start = last = released = at;
                continue;
            }
            const glm::vec2 step = at - last;
            last = at;
            // Physics steps at its own fixed rate, so some frames move nothing; speed is taken over
            // the last 0.1 s.
            window.push_back(at);
            if (window.size() > 7)
                window.erase(window.begin());
            if (window.size() == 7)
                trace.TopSpeed = std::max(trace.TopSpeed, glm::length(window.back() - window.front()) / 0.1f);
            if (trace.ShownAfter < 0.0 && Joystick::IsEnabled(engine->GetScene()))
                trace.ShownAfter = time - PRESS_AT;
            if (time <= releaseAt + 1e-9)
            {
                released = at;
                const glm::vec2 from = at - start;
                trace.WorstOffLine =
                    std::max(trace.WorstOffLine, std::abs(from.x * want.y - from.y * want.x));
                if (glm::length(step) < 1e-4f)
                    continue;
                const bool aligned =
                    glm::dot(step, want) >= std::cos(10.0f * PI / 180.0f) * glm::length(step);
                if (!aligned && trace.AlignedAfter >= 0.0)
                    misaligned = true;
                if (aligned && (trace.AlignedAfter < 0.0 || misaligned))
                {
                    trace.AlignedAfter = time - PRESS_AT;
                    misaligned = false;
                }
            }
        }
        const glm::vec2 moved = released - start;
        trace.Travel = glm::dot(moved, want);
        trace.HeadingError =
            glm::length(moved) > 1e-4f
                ? std::acos(std::clamp(glm::dot(moved, want) / glm::length(moved), -1.0f, 1.0f)) * 180.0f / PI
                : 180.0f;
        trace.StopDistance = glm::length(last - released);
        engine->Quit();
    }
    fs::remove_all(dir);
    return trace;
}

class ShippedControlFeelTest : public testing::TestWithParam<Drag>
{
};

TEST_P(ShippedControlFeelTest, TheAstronautGoesWhereTheThumbSaysAndStopsWhenItLetsGo)
{
    const Drag& drag = GetParam();
    const Trace t = Play(drag);
    const std::string figures = fmt::format(
        "{}: stick after {:.3f} s, aligned after {:.3f} s, heading error {:.1f} deg, {:.2f} off the "
        "line, travel {:.2f}, stop {:.2f}, top speed {:.2f}",
        drag.Name, t.ShownAfter, t.AlignedAfter, t.HeadingError, t.WorstOffLine, t.Travel, t.StopDistance,
        t.TopSpeed);
    RecordProperty("figures", figures);
    EXPECT_GE(t.ShownAfter, 0.0) << figures;
    EXPECT_LE(t.ShownAfter, 0.05) << figures;
    EXPECT_GE(t.AlignedAfter, 0.0) << figures;
    EXPECT_LE(t.AlignedAfter, 0.1) << figures;
    EXPECT_LE(t.HeadingError, drag.MaxHeading) << figures;
    EXPECT_LE(t.WorstOffLine, 0.2f) << figures;
    EXPECT_GE(t.Travel, drag.MinTravel) << figures;
    EXPECT_LE(t.StopDistance, 0.55f) << figures;
    EXPECT_LE(t.TopSpeed, 5.5f) << figures;
    if (drag.Pixels >= FULL_STICK_PIXELS)
    {
        EXPECT_GE(t.TopSpeed, 4.5f) << figures;
    }
}

// Full drags go past the ring's edge; flicks are short and quick and let go soon after. Their first
// frame still drives along the old facing, which costs a flick a few degrees.
INSTANTIATE_TEST_SUITE_P(Drags, ShippedControlFeelTest,
                         testing::Values(Drag{"north", 90, 160, 0.1f, 1.0f, 4.0f, 3.0f},
                                         Drag{"south", 270, 160, 0.1f, 1.0f, 4.0f, 3.0f},
                                         Drag{"east", 0, 160, 0.1f, 1.0f, 4.0f, 3.0f},
                                         Drag{"west", 180, 160, 0.1f, 1.0f, 4.0f, 3.0f},
                                         Drag{"south_west", 225, 160, 0.1f, 1.0f, 4.0f, 3.0f},
                                         Drag{"north_east", 45, 160, 0.1f, 1.0f, 4.0f, 3.0f},
                                         Drag{"flick_south_west", 225, 60, 0.05f, 0.2f, 0.5f, 10.0f},
                                         Drag{"flick_south_south_west", 250, 60, 0.05f, 0.2f, 0.5f, 10.0f},
                                         Drag{"flick_west_south_west", 200, 60, 0.05f, 0.2f, 0.5f, 10.0f}),
                         [](const testing::TestParamInfo<Drag>& row) { return std::string(row.param.Name); });
} // namespace
