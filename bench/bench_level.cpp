// The shipped level, headless: launch to first frame, and the median frame of game logic + physics.

#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/AssetLibrary.h"
#include "services/StartupHooks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// The double representation keeps the fraction, so a 250 us duration gives 0.25 rather than 0.
double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}
} // namespace

int main()
{
    Log::SetConsoleLevel(LogLevel::Error);
    const std::filesystem::path assets = STARWRECK_ASSET_DIR;
    // The launch time covers type registration, engine construction, asset and scene loading and
    // the first frame; work added above this line goes uncounted.
    const auto launch = Clock::now();
    RegisterGameTypes();
    Engine engine({}, 12345);
    AddGameLoadHooks(engine);
    engine.Assets().LoadDirectory(assets / "data");
    engine.LoadScene(assets / "scenes" / "level.json");
    engine.Frame(1.0f / 60.0f);
    const double firstFrameMs = Milliseconds(Clock::now() - launch);

    constexpr int FRAMES = 3000;
    std::vector<double> frames;
    frames.reserve(FRAMES);
    // The first frame is already behind, so its start-up cost stays out of these samples. 3000
    // steps of 1/60 s play 50 s of game time.
    for (int i = 0; i < FRAMES; ++i)
    {
        const auto start = Clock::now();
        engine.Frame(1.0f / 60.0f);
        frames.push_back(Milliseconds(Clock::now() - start) * 1000.0);
    }
    // The percentiles are read by position, so sorting must come first: index 1500 is the median
    // and 2850 the 95th percentile.
    std::sort(frames.begin(), frames.end());
    std::printf("{\"bench\": \"shipped_level_headless\", \"launch_to_first_frame_ms\": %.2f, \"frames\": %d, "
                "\"median_us\": %.1f, \"p95_us\": %.1f}\n",
                firstFrameMs, FRAMES, frames[FRAMES / 2], frames[FRAMES * 95 / 100]);
    return 0;
}
