// Same seed + same input = the same game: the shipped level, driven by one pointer script, ends with the
// same saved store and the same astronaut pose, run twice in one process and in two processes.

#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/data/AssetLibrary.h"
#include "platform/input/InputScript.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "player/Player.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
const fs::path ASSETS = STARWRECK_ASSET_DIR;
// At 1/60 s a frame this is 15 s of game time. The times in the script add up to about 9.6 s, so
// the script ends inside the run and the game goes on for a few seconds without input.
constexpr int FRAMES = 900;
constexpr uint32_t SEED = 4242;

// Walk down-left to the first iron node, mine it a while, then walk off the other way: enough to touch
// movement, mining, the inventory and the saved node stock.
const char* const SCRIPT = R"(at 0.5
press 270 480
hold 0.3
move 205 405 0.2
hold 0.5
release
wait 6
press 270 480
hold 0.3
move 340 520 0.3
hold 1.5
release
)";

// Every saved key with its value, in key order.
std::string StoreDump(const fs::path& file)
{
    // A file that cannot be opened, or has no prefs table, gives an empty dump instead of an
    // error, so the tests also look for a key they expect in it.
    sqlite3* db = nullptr;
    std::ostringstream out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT key, kind, int_value, float_value, text_value FROM prefs ORDER BY key;",
                           -1, &rows, nullptr);
        while (rows && sqlite3_step(rows) == SQLITE_ROW)
        {
            for (int column = 0; column < 5; ++column)
            {
                // SQLite turns numbers into text here and returns a null pointer for NULL, so an
                // unset column reads differently from an empty text. A float row looks like
                // "Player_GOLD_KEY|1|null|2.5|null|".
                const unsigned char* text = sqlite3_column_text(rows, column);
                out << (text ? reinterpret_cast<const char*>(text) : "null") << '|';
            }
            out << '\n';
        }
        sqlite3_finalize(rows);
    }
    // A failed open can still hand back a handle, so the close stands outside the branch.
    sqlite3_close(db);
    return out.str();
}

struct Outcome
{
    std::string Store;
    std::string Pose;
    bool operator==(const Outcome&) const = default;
};

// Two decimals: 1.234 and 1.2341 both give 1.23, so a smaller drift shows only if it crosses a
// rounding step.
std::string PoseText(glm::vec3 p)
{
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
}

// Each call builds its own engine and store; what could leak from the first run into the second is
// the process's global state, which is what comparing two calls puts to the test.
Outcome RunInProcess(const fs::path& dir)
{
    RegisterGameTypes();
    EngineServices services;
    services.Store = PreferenceStore::Open(dir / "save.sqlite");
    auto engine = std::make_unique<Engine>(std::move(services), SEED);
    engine->Assets().LoadDirectory(ASSETS / "data");
    engine->LoadScene(ASSETS / "scenes" / "level.json");
    InputScript script = InputScript::Parse(SCRIPT, "walk.txt");
    constexpr float FRAME = 1.0f / 60.0f;
    for (int i = 0; i < FRAMES; ++i)
    {
        // The input due by the end of the coming frame goes in before that frame runs, so the
        // frame already sees it.
        script.Feed(engine->Clock().Time() + FRAME, engine->GetInput());
        engine->Frame(FRAME);
    }
    const Player* player = engine->GetScene().FindFirstActive<Player>();
    Outcome outcome;
    outcome.Pose = player ? PoseText(player->Node().Position()) : "none";
    // The pose is read before this, while the scene still exists. The engine took over the store,
    // so it quits and is destroyed before the dump opens the save.
    engine->Quit();
    engine.reset();
    outcome.Store = StoreDump(dir / "save.sqlite");
    return outcome;
}

Outcome RunProcess(const fs::path& dir)
{
    const fs::path script = dir / "walk.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(script) << SCRIPT;
    const std::string command =
        fmt::format("'{}' --headless --frames {} --seed {} --fresh --save-dir '{}' --input '{}' 2>&1",
                    STARWRECK_EXE, FRAMES, SEED, dir.string(), script.string());
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 4096> buffer;
        size_t n;
        // Reads to the end of the output before pclose, or a full pipe would block the game while
        // pclose waits for it.
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            output.append(buffer.data(), n);
        EXPECT_EQ(pclose(pipe), 0) << output;
    }
    std::smatch pose;
    Outcome outcome;
    // Without a match the pose stays empty; the two-process test checks for that, since two empty
    // poses would compare equal.
    if (std::regex_search(output, pose, std::regex(R"(Player position (\([^)]*\)))")))
        outcome.Pose = pose[1];
    outcome.Store = StoreDump(dir / "save.sqlite");
    return outcome;
}

class DeterminismTest : public testing::Test
{
  protected:
    fs::path Dir(const std::string& name)
    {
        // The process id keeps test processes running side by side out of each other's folders; a
        // leftover folder of the same name is emptied first.
        fs::path dir = fs::temp_directory_path() / fmt::format("starwreck-det-{}-{}", ::getpid(), name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        m_Dirs.push_back(dir);
        return dir;
    }
    void TearDown() override
    {
        for (const fs::path& dir : m_Dirs)
            fs::remove_all(dir);
    }
    std::vector<fs::path> m_Dirs;
};

TEST_F(DeterminismTest, TheShippedLevelEndsTheSameTwiceInOneProcess)
{
    const Outcome first = RunInProcess(Dir("a"));
    const Outcome second = RunInProcess(Dir("b"));
    // This and the pose check below rule out two runs that agree only because nothing happened.
    EXPECT_NE(first.Store.find("Player_IRON_KEY"), std::string::npos) << "the script mines something:\n"
                                                                      << first.Store;
    EXPECT_NE(first.Pose, PoseText(glm::vec3(0.0f)));
    EXPECT_EQ(first, second) << first.Store << "\n---\n" << second.Store;
}

TEST_F(DeterminismTest, TheShippedLevelEndsTheSameInTwoProcesses)
{
    const Outcome first = RunProcess(Dir("p1"));
    const Outcome second = RunProcess(Dir("p2"));
    ASSERT_FALSE(first.Pose.empty());
    EXPECT_NE(first.Store.find("Player_IRON_KEY"), std::string::npos) << first.Store;
    EXPECT_EQ(first, second) << first.Store << "\n---\n" << second.Store;
}
} // namespace
