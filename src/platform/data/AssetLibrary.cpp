/*
 * Turns JSON texts into named, linked data assets and keeps them by name. A batch is built aside:
 * every asset is created and named, names are checked, the engine is handed over, and fields are
 * filled; only then do the assets move into the library. A failure up to that point therefore
 * leaves the library as it was, and the half-made batch is freed.
 */
#include "platform/data/AssetLibrary.h"

#include "platform/data/Fields.h"
#include "platform/data/SceneLoader.h"

#include <algorithm>
#include <set>

namespace
{
struct PendingAsset
{
    std::string File;
    nlohmann::json Data;
    std::unique_ptr<DataAsset> Asset;
};

// Reads only the type and name; the fields wait until the whole batch exists. A file
// "data/Slime.json" without a "name" gives an asset called "Slime".
PendingAsset CreateAsset(const AssetLibrary::FileText& file)
{
    PendingAsset p{file.File, ParseJsonText(file.Text, file.File), nullptr};
    LoadContext ctx;
    ctx.File = p.File;
    if (!p.Data.is_object() || !p.Data.contains("type") || !p.Data["type"].is_string())
        ctx.Fail("/type", "a data asset needs \"type\" as a text");
    std::string typeName = p.Data["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Global().Find(typeName);
    if (!type || !type->CreateAsset)
        ctx.Fail("/type", fmt::format("unknown data asset type '{}'", typeName));
    p.Asset = type->CreateAsset();
    std::string name = std::filesystem::path(file.File).stem().string();
    if (p.Data.contains("name"))
    {
        if (!p.Data["name"].is_string())
            ctx.Fail("/name", "expected the asset's object name as a text");
        name = p.Data["name"].get<std::string>();
    }
    p.Asset->SetName(name);
    return p;
}
} // namespace

void AssetLibrary::LoadDirectory(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // Directory iteration has no set order; sorting fixes the load order and which of two clashing
    // files is reported.
    std::sort(files.begin(), files.end());
    std::vector<FileText> texts;
    for (const auto& file : files)
        texts.push_back({file.string(), ReadTextFile(file.string())});
    LoadTexts(texts);
}

void AssetLibrary::LoadTexts(const std::vector<FileText>& files)
{
    // Two passes, so assets may name each other in any order.
    std::vector<PendingAsset> pending;
    for (const FileText& file : files)
        pending.push_back(CreateAsset(file));
    std::set<std::string> added;
    for (PendingAsset& p : pending)
    {
        const std::string& name = p.Asset->Name();
        // Checks both the assets already held and the earlier ones of this batch.
        if (m_Assets.count(name) || added.count(name))
            throw SceneLoadError(p.File, "/name",
                                 fmt::format("another data asset is already named '{}'", name));
        added.insert(name);
    }
    // Looks in the batch first, since its assets are not in the library until linking is done.
    auto find = [&](const std::string& name) -> DataAsset*
    {
        for (PendingAsset& p : pending)
            if (p.Asset->Name() == name)
                return p.Asset.get();
        return Find(name);
    };
    for (PendingAsset& p : pending)
        Adopt(*p.Asset); // before linking and OnLoaded, which may reach the engine
    for (PendingAsset& p : pending)
    {
        LoadContext ctx;
        ctx.File = p.File;
        ctx.FindAsset = find;
        const DataAsset& asset = *p.Asset;
        // Through the reference, typeid gives the asset's concrete type rather than DataAsset.
        const TypeInfo& type = *TypeRegistry::Global().Find(typeid(asset));
        // "type" and "name" were used by CreateAsset; unless reserved, they would be looked up as
        // fields.
        LoadDescribedObject(type, type.FromAsset(p.Asset.get()), p.Data, ctx, "", {"type", "name"});
    }
    for (PendingAsset& p : pending)
    {
        // Taken before the move, which leaves p.Asset empty.
        DataAsset* asset = p.Asset.get();
        m_Assets[asset->Name()] = std::move(p.Asset);
        asset->OnLoaded();
    }
}

DataAsset* AssetLibrary::Find(const std::string& name) const
{
    auto it = m_Assets.find(name);
    return it == m_Assets.end() ? nullptr : it->second.get();
}

// Needs a non-null asset that already has its name, as the name becomes the key. An asset held
// under that name is replaced, and OnLoaded is not called.
DataAsset& AssetLibrary::Add(std::unique_ptr<DataAsset> asset)
{
    DataAsset& a = *asset;
    Adopt(a);
    m_Assets[a.Name()] = std::move(asset);
    return a;
}

void AssetLibrary::Adopt(DataAsset& asset) const
{
    if (m_Engine)
        asset.SetEngine(*m_Engine);
}
