// One frame of the mining loop: the astronaut mines one node while N nodes (10, 1,000, 10,000) stand
// in the scene. The frame includes the physics step, every node's per-frame check, the beam, the hit
// timing, and a hit's stock write, label, effect, inventory write and wallet update when one lands.

#include "resources/MiningScene.h"

#include "platform/core/Log.h"
#include "resources/CollectableResource.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
std::vector<NodeSetup> Field(int count)
{
    std::vector<NodeSetup> nodes;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const char* kinds[] = {"IRON", "NICKEL", "GOLD", "PLATINUM"};
    for (int i = 0; i < count; ++i)
    {
        NodeSetup n;
        n.Name = "Node " + std::to_string(i);
        n.Id = i + 1;
        n.Kind = kinds[i % 4];
        // The first node stands next to the astronaut; the others on a grid beyond its range.
        n.Position = i == 0 ? glm::vec3(1.5f, 0.0f, 0.0f)
                            : glm::vec3(10.0f + 4.0f * static_cast<float>(i % side), 0.0f,
                                        10.0f + 4.0f * static_cast<float>(i / side));
        n.Amount = i == 0 ? 1e9f : 10.0f; // never runs dry during the run
        n.Respawnable = i % 10 == 0;
        nodes.push_back(n);
    }
    return nodes;
}

void BM_MiningFrame(benchmark::State& state)
{
    Log::SetConsoleLevel(LogLevel::Warning); // every hit writes an analytics line
    auto engine = MakeEngine();
    MiningAssets assets;
    assets.MiningPower = 10.0f; // resistance 10: a hit every second, a label out at any time
    AddMiningAssets(*engine, assets);
    engine->LoadScene(MiningScene(Field(static_cast<int>(state.range(0)))), "bench_mining.json");
    RunFrames(*engine, 120); // past start-up and the first hit
    for (auto _ : state)
        engine->Frame(FRAME);
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(BM_MiningFrame)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
