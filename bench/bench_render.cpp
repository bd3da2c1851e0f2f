// The real renderer on Mesa's software rasteriser: frames of the shipped level at 540 x 960 (median
// and 95th-percentile frame time, draw calls, triangles) and the window build's launch to first frame.
// Budgets: 80 draw calls per frame; launch to first frame 200 ms with a window.
//
//   bench_render [frames]     (SDL_VIDEODRIVER=offscreen unless a display is set)

#include "game/GameTypes.h"
#include "platform/data/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"
#include "render/GlRenderer.h"
#include "render/Letterbox.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// Runs the game's window build for one frame and reads its own launch figure; also the wall time of
// the whole process (start-up, one frame, save, shut-down).
void LaunchToFirstFrame()
{
    std::vector<double> logged, wall;
    for (int i = 0; i < 5; ++i)
    {
        const std::string save = (std::filesystem::temp_directory_path() / "starwreck-bench-render").string();
        const std::string command =
            std::string("'") + STARWRECK_EXE + "' --frames 1 --seed 1 --save-dir '" + save + "' 2>&1";
        auto start = Clock::now();
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r"))
        {
            std::array<char, 4096> buffer;
            for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
                output.append(buffer.data(), n);
            pclose(pipe);
        }
        wall.push_back(Ms(Clock::now() - start));
        std::smatch m;
        if (std::regex_search(output, m, std::regex("First frame drawn ([0-9.]+) ms after launch")))
            logged.push_back(std::stod(m[1]));
    }
    std::printf("{\"bench\": \"launch_to_first_frame\", \"window_median_ms\": %.1f, "
                "\"process_wall_median_ms\": %.1f, "
                "\"budget_ms\": 200}\n",
                Percentile(logged, 0.5), Percentile(wall, 0.5));
}
} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "bench_render: no display (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
    {
        std::fprintf(stderr, "bench_render: no GL ES 3.0 context (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    {
        RegisterGameTypes();
        Engine engine({}, 12345);
        const std::filesystem::path assets = STARWRECK_ASSET_DIR;
        engine.Assets().LoadDirectory(assets / "data");
        engine.LoadScene(assets / "scenes" / "level.json");
        engine.SetScreenSize({540.0f, 960.0f});
        GlRenderer renderer(true);
        const PixelRect view = FitLetterbox(540, 960);
        std::vector<double> times;
        RenderStats stats;
        for (int i = 0; i < frames + 10; ++i)
        {
            engine.Frame(1.0f / 60.0f);
            auto start = Clock::now();
            renderer.Render(engine.GetScene(), view, 540, 960);
            glFinish(); // the software rasteriser works behind the call; count its work too
            if (i >= 10)
                times.push_back(Ms(Clock::now() - start));
            stats = renderer.Stats();
            SDL_GL_SwapWindow(window);
        }
        std::printf(
            "{\"bench\": \"render_frame\", \"size\": \"540x960\", \"frames\": %d, \"median_ms\": %.3f, "
            "\"p95_ms\": %.3f, \"draw_calls\": %d, \"triangles\": %d, \"draw_call_budget\": 80}\n",
            frames, Percentile(times, 0.5), Percentile(times, 0.95), stats.DrawCalls, stats.Triangles);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    LaunchToFirstFrame();
    return 0;
}
