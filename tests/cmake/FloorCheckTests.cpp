// scripts/check-floors on a small tree of its own: clean, it passes; each way of breaking the floors,
// planted in it, fails the check with a line naming the file, the line and the rule.

#include "support/Shell.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace
{

// Seven floors, one of them shared, with an include on every allowed kind of step.
const std::map<std::string, std::string> CLEAN_TREE = {
    {"src/floors.txt", "# top first\napp\nrender\ngame\nship\nplayer\nservices foundation\nplatform\n"},
    {"README.md", "## For developers\n\n"
                  "- Includes run one way: `app` → `render` → `game` → `ship` → `player` →\n"
                  "  `services`, `foundation` → `platform`.\n"
                  "- Tests mirror `src/`: `render` → `game` is not a floor list.\n"},
    {"src/platform/core/Handle.h", "#pragma once\n#include <vector>\n"},
    {"src/platform/audio/SdlDevice.cpp", "#include <SDL.h>\n#include \"platform/core/Handle.h\"\n"},
    {"src/platform/save/SqliteFile.h", "#pragma once\n#include <sqlite3.h>\n"},
    {"src/platform/save/Store.cpp", "#include \"platform/save/SqliteFile.h\"\n"},
    {"src/foundation/Pool.h", "#pragma once\n#include \"platform/core/Handle.h\"\n"},
    {"src/services/Ads.h", "#pragma once\n#include \"platform/core/Handle.h\"\n"},
    {"src/player/Player.h", "#pragma once\n#include \"foundation/Pool.h\"\n#include \"services/Ads.h\"\n"
                            "#include \"player/Stats.h\"\n"},
    {"src/player/Stats.h", "#pragma once\n"},
    {"src/player/Stats.cpp", "#include \"Stats.h\"\n  #  include <string>\n"},
    {"src/ship/Ship.h", "#pragma once\n#include \"player/Player.h\"\n"},
    {"src/game/Installer.cpp", "#include \"ship/Ship.h\"\n#include \"platform/core/Handle.h\"\n"},
    {"src/render/Gl.h", "#pragma once\n#include <epoxy/gl.h>\n#include \"platform/core/Handle.h\"\n"},
    {"src/app/Options.h", "#pragma once\n"},
    {"src/app/main.cpp",
     "#include \"app/Options.h\"\n#include \"render/Gl.h\"\n#include \"game/Installer.h\"\n"},
};

// One row of the table. The pointers refer to string literals, so they outlive every test that
// uses them. File and Text are set or null together, while Expected alone decides whether the
// check must pass or fail.
struct FloorCase
{
    // Becomes the last part of the test's name, as in
    // Cases/FloorCheckTest.FailsOnlyOnAnIncludeAgainstTheFloors/UpwardInclude, so it has to be
    // unique and made of letters, digits and underscores.
    const char* Name;
    const char* File; // planted into the clean tree (replacing a file of the same name)
    const char* Text;
    // Matched as a substring, so a row may quote just the start of a long message.
    const char* Expected; // in the check's output; nullptr: the check passes
    // GoogleTest finds this by argument-dependent lookup and shows the case's name in its
    // messages; without it the struct would be printed as raw bytes.
    friend void PrintTo(const FloorCase& c, std::ostream* os) { *os << c.Name; }
};

// Floors count from the top of the clean tree's floors.txt, its comment line left out: app is 1,
// player 5, services and foundation share 6, platform is 7. A failing row must plant exactly one
// fault, because the test also looks for "1 fault" in the summary. MutualInclude needs only one
// file for that: the clean Ship.h already includes player/Player.h, and the planted line closes
// the circle.
const FloorCase CASES[] = {
    {"Clean", nullptr, nullptr, nullptr},
    {"OwnFolderAndBelowByRelativePath", "src/ship/Dock.cpp",
     "#include \"Ship.h\"\n#include \"../player/Stats.h\"\n", nullptr},
    {"UpwardInclude", "src/services/Ads.cpp", "// ads\n#include \"player/Player.h\"\n",
     "src/services/Ads.cpp:2: #include \"player/Player.h\": runs up the floors: services (floor 6)"},
    {"MutualInclude", "src/player/Player.cpp", "#include \"player/Player.h\"\n#include \"ship/Ship.h\"\n",
     "src/player/Player.cpp:2: #include \"ship/Ship.h\": runs up the floors: player (floor 5)"},
    {"UpwardByRelativePath", "src/player/Rel.cpp", "#include \"../ship/Ship.h\"\n",
     "src/player/Rel.cpp:1: #include \"../ship/Ship.h\": runs up the floors"},
    {"AcrossOneFloor", "src/services/Ads.cpp", "#include \"foundation/Pool.h\"\n",
     "src/services/Ads.cpp:1: #include \"foundation/Pool.h\": crosses between folders on one floor: "
     "services and foundation share floor 6"},
    {"RenderFromAGameFolder", "src/player/Draw.cpp", "#include \"render/Gl.h\"\n",
     "src/player/Draw.cpp:1: #include \"render/Gl.h\": reaches up into render/ from player"},
    {"AppFromTheGame", "src/game/Root.cpp", "#include <app/Options.h>\n",
     "src/game/Root.cpp:1: #include <app/Options.h>: reaches up into app/ from game"},
    {"AppFromTheRenderer", "src/render/Window.cpp", "#include \"app/Options.h\"\n",
     "src/render/Window.cpp:1: #include \"app/Options.h\": reaches up into app/ from render"},
    {"EngineLibraryInGameCode", "src/player/Save.cpp", "#include <sqlite3.h>\n",
     "src/player/Save.cpp:1: #include <sqlite3.h>: player/ is game code, which reaches SDL, GL, SQLite "
     "and Box2D only through src/platform/"},
    {"EngineHeaderThatNamesALibrary", "src/foundation/Save.cpp", "#include \"platform/save/SqliteFile.h\"\n",
     "src/foundation/Save.cpp:1: #include \"platform/save/SqliteFile.h\": foundation/ is game code, and "
     "src/platform/save/SqliteFile.h includes <sqlite3.h>"},
    {"FolderOnNoFloor", "src/extras/Hat.cpp", "#include \"platform/core/Handle.h\"\n",
     "src/extras/: on no floor of src/floors.txt"},
    {"ReadmeListsOtherFloors", "README.md",
     "- Includes run one way: `app` → `render` → `game` → `player` → `ship`.\n",
     "README.md: \"Includes run one way\" lists the floors as app → render → game → player → ship but "
     "src/floors.txt has app → render → game → ship → player → services, foundation → platform"},
    {"ReadmeListsTheFloorsNumbered", "README.md",
     "- Includes run one way, down these floors:\n  1. `app`\n  2. `render`\n  3. `game`\n  4. `ship`\n"
     "  5. `player`\n  6. `services`, `foundation`\n  7. `platform`\n- Tests mirror `src/`.\n",
     nullptr},
    {"ReadmeNumbersOtherFloors", "README.md",
     "- Includes run one way, down these floors:\n  1. `app`\n  2. `render`\n  3. `game`\n  4. `ship`\n"
     "  5. `player`\n  6. `services`\n  7. `foundation`\n  8. `platform`\n",
     "README.md: \"Includes run one way\" lists the floors as app → render → game → ship → player → "
     "services → foundation → platform but"},
    {"ReadmeWithoutTheFloors", "README.md", "## For developers\n",
     "README.md: no \"- Includes run one way\" bullet quoting the floors of src/floors.txt"},
};

// Each case gets a freshly written tree, so a file planted or replaced by one case can't reach the
// next.
class FloorCheckTest : public testing::TestWithParam<FloorCase>
{
  protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side apart, and the random number
        // separates the cases run within one process.
        m_Root = fs::temp_directory_path() / ("starwreck-floors-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(std::random_device{}()));
        for (const auto& [path, text] : CLEAN_TREE)
            Write(path, text);
    }
    void TearDown() override { fs::remove_all(m_Root); }

    // Creates missing parent folders first, which lets a case plant into a folder the clean tree
    // lacks, such as src/extras. An existing file is replaced whole. The temporary stream closes
    // at the end of its statement, so the text is on disk before the check reads it.
    void Write(const std::string& path, const std::string& text)
    {
        fs::create_directories((m_Root / path).parent_path());
        std::ofstream(m_Root / path, std::ios::trunc) << text;
    }

    ShellResult Check() const
    {
        // The script comes from the project itself, found beside the asset folder; only the tree
        // it examines is the temporary one. This relies on the asset path having no trailing
        // slash, since parent_path() would then strip just the slash.
        const fs::path script = fs::path(STARWRECK_ASSET_DIR).parent_path() / "scripts" / "check-floors";
        return Shell(ShellQuote(script.string()) + " " + ShellQuote(m_Root.string()));
    }

    fs::path m_Root;
};

TEST_P(FloorCheckTest, FailsOnlyOnAnIncludeAgainstTheFloors)
{
    const FloorCase& c = GetParam();
    // Clean has no file to plant, and building a std::string from its null pointers would be
    // undefined.
    if (c.File)
        Write(c.File, c.Text);
    const ShellResult run = Check();
    // A passing case must also be silent, and it returns here because the search below can't take
    // a null Expected.
    if (!c.Expected)
    {
        EXPECT_EQ(run.Status, 0) << run.Output;
        EXPECT_EQ(run.Output, "");
        return;
    }
    // Exactly 1 rather than any failure: a shell that can't find the script answers 127, which
    // must not count as a fault found.
    EXPECT_EQ(run.Status, 1) << run.Output;
    EXPECT_NE(run.Output.find(c.Expected), std::string::npos) << run.Output;
    // One fault, and the summary that counts it.
    EXPECT_NE(run.Output.find("check-floors: 1 fault against the floors of src/floors.txt"),
              std::string::npos)
        << run.Output;
}

// The name generator replaces GoogleTest's default numbering, so a single case can be picked with
// a filter by its name.
INSTANTIATE_TEST_SUITE_P(Cases, FloorCheckTest, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<FloorCase>& param)
                         { return std::string(param.param.Name); });

} // namespace
