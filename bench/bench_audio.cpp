// The audio callback's cost: one Render of a 512-frame buffer (about 10.7 ms of sound at 48 kHz) with 8
// and with 24 voices sounding, a mix of loops and long one-shots at varied pitches, as in play. Also the
// start-up synthesis of the whole sound bank.

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/SoundNames.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int BUFFER_FRAMES = 512;

const SoundBank& Bank()
{
    static const SoundBank bank = SoundBank::Synthesise();
    return bank;
}

void BM_MixerCallback(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    Mixer mixer(Bank());
    const int loops[] = {Bank().IndexOf(Sounds::AMBIENT_MUSIC), Bank().IndexOf(Sounds::LASER_HUM),
                         Bank().IndexOf(Sounds::SHUTTLE_THRUSTER)};
    for (int i = 0; i < voices; ++i)
        mixer.StartLoop(loops[i % 3], i == 0 ? AudioBus::Music : AudioBus::Effects, 0.1f,
                        0.8f + 0.03f * float(i));
    std::vector<float> out(BUFFER_FRAMES);
    mixer.Render(out.data(), BUFFER_FRAMES);
    for (auto _ : state)
    {
        mixer.Render(out.data(), BUFFER_FRAMES);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = mixer.SoundingVoices();
    state.counters["buffer_ms"] = 1000.0 * BUFFER_FRAMES / Bank().SampleRate();
}
BENCHMARK(BM_MixerCallback)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseBank(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SoundBank::Synthesise());
}
BENCHMARK(BM_SynthesiseBank)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
