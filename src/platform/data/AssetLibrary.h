#pragma once
// Every data asset of the run, by object name. Assets are loaded once and shared by reference. Each
// engine owns its library, which hands every asset it loads or adds that engine.

#include "platform/data/DataAsset.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AssetLibrary
{
  public:
    // A library of no engine (tools, loader tests): its assets reach no store or service.
    AssetLibrary() = default;
    explicit AssetLibrary(Engine& engine) : m_Engine(&engine) {}
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;

    // Loads every *.json file of the folder (not recursive). Throws SceneLoadError naming the file and
    // path on bad data; on error nothing of the folder is added.
    void LoadDirectory(const std::filesystem::path& folder);
    // The same from texts already read: each is the JSON of one asset file named `File` (its stem is the
    // asset's default object name). Throws as LoadDirectory; on error nothing is added.
    struct FileText
    {
        std::string File;
        std::string Text;
    };
    void LoadTexts(const std::vector<FileText>& files);
    DataAsset* Find(const std::string& name) const;
    template <class T> T* Find(const std::string& name) const { return dynamic_cast<T*>(Find(name)); }
    // Adds an asset made in code (tests, tools).
    DataAsset& Add(std::unique_ptr<DataAsset> asset);
    size_t Count() const { return m_Assets.size(); }

  private:
    void Adopt(DataAsset& asset) const;

    Engine* m_Engine = nullptr;
    std::map<std::string, std::unique_ptr<DataAsset>> m_Assets;
};
