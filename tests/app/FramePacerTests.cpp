// Fixed steps paced to real time, as the window takes them for the bot, scripts and replays: real time
// becomes whole steps with the remainder carried on, a slow frame is caught up within a limit, and the
// steps add up to the same game time at any frame rate.

#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr double STEP = 1.0 / 60.0;

struct PaceCase
{
    const char* Name;
    std::vector<double> Frames; // real seconds of each drawn frame
    std::vector<int> Steps;     // steps each is given
};

class FramePacerCases : public testing::TestWithParam<PaceCase>
{
};

TEST_P(FramePacerCases, GivesEachFrameTheStepsItsRealTimeCovers)
{
    const PaceCase& c = GetParam();
    FramePacer pacer(STEP, 8);
    std::vector<int> steps;
    for (double real : c.Frames)
        steps.push_back(pacer.Steps(real));
    EXPECT_EQ(steps, c.Steps);
}

INSTANTIATE_TEST_SUITE_P(
    Paces, FramePacerCases,
    testing::Values(PaceCase{"vsync", {STEP, STEP, STEP}, {1, 1, 1}},
                    PaceCase{"ten_frames_a_second", {0.1, 0.1, 0.1}, {6, 6, 6}},
                    // 40 ms frames: 2.4 steps each, the fractions carried on.
                    PaceCase{"fractions_carry", {0.04, 0.04, 0.04, 0.04, 0.04}, {2, 2, 3, 2, 3}},
                    PaceCase{"faster_than_a_step", {0.01, 0.01, 0.01, 0.01}, {0, 1, 0, 1}},
                    // A stall of two seconds is caught up by eight steps and the rest let go.
                    PaceCase{"a_stall_is_not_caught_up_whole", {2.0, STEP}, {8, 1}},
                    PaceCase{"a_clock_going_back_gives_nothing", {-1.0, STEP}, {0, 1}}),
    [](const testing::TestParamInfo<PaceCase>& row) { return std::string(row.param.Name); });

TEST(FramePacerTest, AMinuteOfRealTimeIsAMinuteOfStepsAtAnyFrameRateTheLimitKeepsUp)
{
    for (double fps : {60.0, 45.0, 24.0, 13.0, 8.0})
    {
        FramePacer pacer(STEP, 8);
        long steps = 0;
        for (int frame = 0; frame < static_cast<int>(fps * 60.0); ++frame)
            steps += pacer.Steps(1.0 / fps);
        EXPECT_NEAR(static_cast<double>(steps), 3600.0, 1.0) << fps << " frames a second";
    }
}
} // namespace
