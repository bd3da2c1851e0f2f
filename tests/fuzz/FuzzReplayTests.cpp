// The fuzz targets in the plain and sanitized test runs: every seed of tests/fuzz/corpus/<target>/ and every
// crasher kept in tests/fuzz/regressions/<target>/ goes through its target once.

#include "fuzz/FuzzTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

std::map<std::string, FuzzFunction>& FuzzTargets()
{
    static std::map<std::string, FuzzFunction> targets;
    return targets;
}

namespace
{
std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Runs every file of the target's seed corpus and regression cases; returns how many ran.
size_t Replay(const std::string& target)
{
    auto found = FuzzTargets().find(target);
    if (found == FuzzTargets().end())
    {
        ADD_FAILURE() << "no fuzz target named " << target;
        return 0;
    }
    size_t count = 0;
    for (const char* kind : {"corpus", "regressions"})
        for (const fs::path& file : FilesIn(fs::path(STARWRECK_FUZZ_DIR) / kind / target))
        {
            std::ifstream in(file, std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
            try
            {
                found->second(bytes.data(), bytes.size());
            }
            catch (const std::exception& e)
            {
                ADD_FAILURE() << file.string() << ": " << e.what();
            }
            ++count;
        }
    return count;
}
} // namespace

TEST(FuzzReplay, SceneSeedsAndCrashersLoadOrFailInOneLine)
{
    EXPECT_GE(Replay("scene"), 5u);
}
TEST(FuzzReplay, InputScriptSeedsAndCrashersReadOrFailInOneLine)
{
    EXPECT_GE(Replay("input_script"), 5u);
}
TEST(FuzzReplay, ArraySeedsAndCrashersRoundTrip)
{
    EXPECT_GE(Replay("arrays"), 5u);
}
TEST(FuzzReplay, SaveSeedsAndCrashersOpenOrAreSetAsideUntouched)
{
    EXPECT_GE(Replay("save"), 3u);
}
