#pragma once
// An object of authored values shared by reference by every component that names it; lives for the
// whole run. Its object name is its file name unless the file states another; saved keys may use it.

#include <stdexcept>
#include <string>

class Engine;

class DataAsset
{
  public:
    DataAsset() = default;
    DataAsset(const DataAsset&) = delete;
    DataAsset& operator=(const DataAsset&) = delete;
    virtual ~DataAsset() = default;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    // The engine whose asset library holds this asset (its store, its services). The library hands it
    // over when it loads or adds the asset; an asset made by hand is given one with SetEngine.
    Engine& GetEngine() const
    {
        if (!m_Engine)
            throw std::logic_error("data asset '" + m_Name +
                                   "' belongs to no engine; add it to an engine's asset library");
        return *m_Engine;
    }
    bool HasEngine() const { return m_Engine != nullptr; }
    void SetEngine(Engine& engine) { m_Engine = &engine; }

    // Runs once every asset of the run is loaded and linked.
    virtual void OnLoaded() {}

  private:
    std::string m_Name;
    Engine* m_Engine = nullptr;
};
