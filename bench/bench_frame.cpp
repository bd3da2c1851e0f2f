// One headless frame with N components doing trivial per-frame work: the engine's per-component cost.

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <benchmark/benchmark.h>

namespace
{
class Spinner : public Component
{
  public:
    // Scaling by DeltaTime() makes the turn 90 per second of game time, so a 1/60 s frame adds
    // 1.5.
    void Update() override { m_Angle += 90.0f * DeltaTime(); }

  private:
    float m_Angle = 0.0f;
};

// Google Benchmark may call this several times while settling the iteration count, so each call
// builds its own engine and repeats the type registration.
void BM_HeadlessFrame(benchmark::State& state)
{
    Log::SetConsoleLevel(LogLevel::Error);
    RegisterType<Spinner>("Spinner");
    Engine engine;
    engine.LoadScene(nlohmann::json::parse(R"({"objects": []})"), "bench.json");
    for (int i = 0; i < state.range(0); ++i)
        engine.GetScene().CreateObject("Spinner " + std::to_string(i)).AddComponent<Spinner>();
    engine.Frame(1.0f / 60.0f); // starts everything
    for (auto _ : state)
        engine.Frame(1.0f / 60.0f);
    // The flags turn the count into elapsed time / (N * iterations), in seconds: a 20 us frame
    // with 1000 components gives 2e-8, which the console shows as 20n.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeadlessFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
