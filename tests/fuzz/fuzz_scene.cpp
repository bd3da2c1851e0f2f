// Fuzz target "scene": any bytes as a scene file, or (when they are a JSON object with a "type") as a data
// asset beside the shipped ones. Loading either ends in a scene that runs a frame, or in one SceneLoadError
// of one line; nothing else may escape.

#include "fuzz/FuzzSupport.h"

#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Fields.h"
#include "platform/data/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const std::vector<AssetLibrary::FileText>& ShippedAssets()
{
    static const std::vector<AssetLibrary::FileText> texts = []
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(STARWRECK_ASSET_DIR) / "data"))
            if (entry.path().extension() == ".json")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::vector<AssetLibrary::FileText> result;
        for (const auto& file : files)
            result.push_back({file.string(), ReadTextFile(file.string())});
        return result;
    }();
    return texts;
}
} // namespace

STARWRECK_FUZZ_TARGET(scene)
{
    static const bool registered = (RegisterGameTypes(), true);
    (void)registered;
    QuietLog log;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        const nlohmann::json json = ParseJsonText(text, "fuzz.json");
        Engine engine;
        if (json.is_object() && json.contains("type"))
        {
            std::vector<AssetLibrary::FileText> files = ShippedAssets();
            files.push_back({"fuzz.json", text});
            engine.Assets().LoadTexts(files);
        }
        else
        {
            engine.Assets().LoadTexts(ShippedAssets());
            engine.LoadScene(json, "fuzz.json");
            engine.Frame(1.0f / 60.0f);
            engine.Frame(1.0f / 60.0f);
        }
    }
    catch (const SceneLoadError& e)
    {
        FUZZ_CHECK(QuietLog::IsOneLine(e.what()));
    }
    log.CheckLines();
    return 0;
}
