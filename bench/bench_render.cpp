// The real renderer on Mesa's software rasteriser: frames of the shipped level at 540 x 960 (median
// and 95th-percentile frame time, draw calls, triangles) and the window build's launch to first frame.
// Also the frame's layout alone, without GL (finding what to draw and building its vertices), on the
// shipped level and with ten times its resource nodes.
// Budgets: 80 draw calls per frame; launch to first frame 200 ms with a window.
//
//   bench_render [frames]     (SDL_VIDEODRIVER=offscreen unless a display is set)

#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/SceneLoader.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "render/GlRenderer.h"
#include "render/Letterbox.h"
#include "render/MeshData.h"
#include "render/TextureAtlas.h"
#include "render/UiLayout.h"
#include "render/WorldLayout.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <unordered_map>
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

// Names inside a copied node, renamed so that its references point into the copy.
void Rename(nlohmann::json& v, const std::string& from, const std::string& to)
{
    if (v.is_string() && v.get<std::string>().rfind(from, 0) == 0)
        v = to + v.get<std::string>().substr(from.size());
    else if (v.is_structured())
        for (auto& child : v)
            Rename(child, from, to);
}

// The shipped level; with `copies`, that many more of every resource node in rows beyond it.
void LoadLevel(Engine& engine, int copies = 0)
{
    const std::filesystem::path assets = STARWRECK_ASSET_DIR;
    engine.Assets().LoadDirectory(assets / "data");
    nlohmann::json level = ReadJsonFile((assets / "scenes" / "level.json").string());
    nlohmann::json added = nlohmann::json::array();
    for (const nlohmann::json& o : level["objects"])
        for (int k = 1; k <= copies && o.value("tag", "") == "Resource"; ++k)
        {
            nlohmann::json copy = o;
            const std::string name = o["name"];
            Rename(copy, name, fmt::format("{} copy {}", name, k));
            copy["components"][0]["m_ID"] = o["components"][0]["m_ID"].get<int>() + 100 * k;
            copy["position"][2] = o["position"][2].get<float>() + 12.0f * static_cast<float>(k);
            added.push_back(copy);
        }
    for (nlohmann::json& o : added)
        level["objects"].push_back(std::move(o));
    engine.LoadScene(level, "level.json");
    engine.SetScreenSize({540.0f, 960.0f});
}

// What the renderer does per frame before any GL call, timed alone.
void LayoutFrames(const char* name, bool manyNodes, int frames, const TextureAtlas& atlas)
{
    Engine engine({}, 12345);
    LoadLevel(engine, manyNodes ? 9 : 0);
    std::unordered_map<std::string, int> parts;
    MeshLookup meshes = [&parts](const std::string& mesh, int& submeshes)
    {
        auto it = parts.find(mesh);
        if (it == parts.end())
            it = parts.emplace(mesh, static_cast<int>(BuildBuiltInMesh(mesh).Submeshes.size())).first;
        submeshes = it->second;
        return it->second > 0 ? 0 : -1;
    };
    FrameData frame;
    std::vector<double> times;
    const RenderSettings* settings = nullptr;
    for (int i = 0; i < frames + 10; ++i)
    {
        engine.Frame(1.0f / 60.0f);
        const Scene& scene = engine.GetScene();
        auto start = Clock::now();
        frame.Clear();
        const RenderRegistry& registry = RenderRegistry::Of(scene);
        settings = registry.Settings();
        if (const Camera* camera = registry.MainCamera())
            BuildWorldDraws(scene, *camera, engine.Clock().Time(), atlas, meshes, frame);
        BuildCanvasQuads(scene, atlas, frame.Canvas);
        if (i >= 10)
            times.push_back(Ms(Clock::now() - start) * 1000.0);
    }
    std::printf("{\"bench\": \"render_layout\", \"scene\": \"%s\", \"objects\": %zu, \"frames\": %d, "
                "\"median_us\": %.2f, \"p95_us\": %.2f, \"mesh_draws\": %zu, \"world_vertices\": %zu, "
                "\"canvas_vertices\": %zu, \"settings\": %s}\n",
                name, engine.GetScene().Objects().size(), frames, Percentile(times, 0.5),
                Percentile(times, 0.95), frame.Meshes.size(),
                frame.WorldAlpha.size() + frame.WorldAdditive.size(), frame.Canvas.size(),
                settings ? "true" : "false");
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
        std::unique_ptr<TextureAtlas> atlas = TextureAtlas::CreateWithFonts();
        LayoutFrames("shipped_level", false, frames * 10, *atlas);
        LayoutFrames("ten_times_the_nodes", true, frames * 10, *atlas);
        Engine engine({}, 12345);
        LoadLevel(engine);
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
