// Preference store costs: one write (memory only) and one flush of 1,000 changed keys to a real file.

#include "platform/core/Log.h"
#include "platform/save/PreferenceStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int KEY_COUNT = 1000;

std::vector<std::string> MakeKeys()
{
    std::vector<std::string> keys;
    for (int i = 0; i < KEY_COUNT; ++i)
        keys.push_back("ship.module." + std::to_string(i) + ".heat");
    return keys;
}

// The random number in the name keeps runs apart, so one run does not open or delete another's
// files.
std::filesystem::path BenchFolder()
{
    return std::filesystem::temp_directory_path() /
           ("starwreck-bench-" + std::to_string(std::random_device{}()));
}

// Keys already exist, as they do in play: this is the steady-state per-frame write.
void BM_StoreWrite(benchmark::State& state)
{
    const std::vector<std::string> keys = MakeKeys();
    auto store = PreferenceStore::InMemory();
    for (const std::string& key : keys)
        store->SetFloat(key, 0.0f);
    size_t next = 0;
    float value = 0.0f;
    for (auto _ : state)
    {
        store->SetFloat(keys[next], value);
        // Goes round the keys in order: after index 999 comes 0. A compare costs less than a
        // modulo in a loop this short.
        next = next + 1 == keys.size() ? 0 : next + 1;
        value += 1.0f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreWrite);

void BM_FlushThousandKeys(benchmark::State& state)
{
    const std::vector<std::string> keys = MakeKeys();
    // The store lives in the inner block so that it is destroyed before remove_all deletes the
    // folder under it.
    const std::filesystem::path folder = BenchFolder();
    {
        auto store = PreferenceStore::Open(folder / "prefs.sqlite");
        float value = 0.0f;
        for (auto _ : state)
        {
            // Setting the 1,000 keys is not timed; only the flush is.
            state.PauseTiming();
            for (const std::string& key : keys)
                store->SetFloat(key, value);
            // A new value each round means that all 1,000 keys differ from what the last flush
            // wrote.
            value += 1.0f;
            state.ResumeTiming();
            if (!store->Flush())
                state.SkipWithError("flush failed");
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FlushThousandKeys)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
