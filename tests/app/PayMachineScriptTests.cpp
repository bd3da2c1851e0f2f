// The game executable driven by a committed pointer script: the astronaut, carrying the machine's
// price from an earlier session, walks from its spawn onto the machine's stash area and pays it.

#include "platform/save/PreferenceStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
const fs::path SCRIPT = fs::path(__FILE__).parent_path() / "data" / "pay_machine_stash.input";

std::string RunGame(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r"))
    {
        std::array<char, 4096> buffer;
        for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            output.append(buffer.data(), n);
        EXPECT_EQ(pclose(pipe), 0) << output;
    }
    return output;
}

TEST(PayMachineScriptTest, TheScriptedWalkPaysTheMachinesStashAreaAndTheSaveKeepsTheUnlock)
{
    const fs::path dir = fs::temp_directory_path() / ("starwreck-pay-machine-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        // An earlier session ended with the machine's 20 iron carried.
        auto store = PreferenceStore::Open(dir / "save.sqlite");
        store->SetFloat("Player_IRON_KEY", 20.0f);
        store->SetInt("Player_IRON_UNLOCKED_KEY", 1);
        store->Flush();
    }

    const std::string output = RunGame("'" + std::string(STARWRECK_EXE) + "' --headless --seed 3 --input '" +
                                       SCRIPT.string() + "' --save-dir '" + dir.string() + "'");

    EXPECT_THAT(output, HasSubstr("[Analytics] RoomFix:Machine:IRON\n"));
    EXPECT_THAT(output, HasSubstr("[Analytics] RoomFix:Machine:Fixed\n"));
    EXPECT_THAT(output, Not(HasSubstr("warning: ")));
    EXPECT_THAT(output, Not(HasSubstr("error: ")));
    {
        auto store = PreferenceStore::Open(dir / "save.sqlite");
        EXPECT_EQ(store->GetInt("STASH_AREA_1_UNLOCKED_KEY"), 1);
        EXPECT_EQ(store->GetFloat("STASH_AREA_1_IRON_SPENT_KEY"), 20.0f);
        EXPECT_EQ(store->GetFloat("Player_IRON_KEY"), 0.0f);
    }
    fs::remove_all(dir);
}
} // namespace
