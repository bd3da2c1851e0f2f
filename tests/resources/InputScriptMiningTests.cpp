// The shipped level driven by a pointer script, as `--headless --input FILE` drives it: the astronaut
// walks to a node, the laser mines it empty, and the carried amount is in the save after a restart.

#include "EconomyTestSupport.h"

#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "resources/CollectableResource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace
{
const std::string ASSETS = STARWRECK_ASSET_DIR;
const fs::path SCRIPT = fs::path(__FILE__).parent_path() / "data" / "walk_to_iron_node.input";

std::unique_ptr<Engine> Launch(const fs::path& save)
{
    auto engine = MakeEngine(PreferenceStore::Open(save));
    engine->Assets().LoadDirectory(ASSETS + "/data");
    engine->LoadScene(ASSETS + "/scenes/level.json");
    return engine;
}

TEST(InputScriptMiningTest, TheScriptWalksTheAstronautToANodeAndMinesItEmpty)
{
    const fs::path dir =
        fs::temp_directory_path() / ("starwreck-script-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    {
        auto engine = Launch(dir / "save.sqlite");
        InputScript script = InputScript::Load(SCRIPT);
        double time = 0.0;
        while (!script.Finished() || time < script.Duration())
        {
            time += FRAME;
            script.Feed(time, engine->GetInput());
            engine->Frame(FRAME);
        }
        CollectableResource& node =
            *FindAny(engine->GetScene(), "Iron Node 1")->GetComponent<CollectableResource>();
        EXPECT_TRUE(node.IsDepleted())
            << "the astronaut ended at " << FindAny(engine->GetScene(), "Astronaut")->Node().Position().x
            << ", " << FindAny(engine->GetScene(), "Astronaut")->Node().Position().z;
        engine->Quit();
    }
    auto restarted = Launch(dir / "save.sqlite");
    EXPECT_EQ(restarted->Store().GetFloat("Player_IRON_KEY"), 12.0f);
    restarted.reset();
    fs::remove_all(dir);
}
} // namespace
