#pragma once
// An object of authored values shared by reference by every component that names it; lives for the
// whole run. Its object name is its file name unless the file states another; saved keys may use it.

#include <string>

class DataAsset
{
public:
    DataAsset() = default;
    DataAsset(const DataAsset&) = delete;
    DataAsset& operator=(const DataAsset&) = delete;
    virtual ~DataAsset() = default;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    // Runs once every asset of the run is loaded and linked.
    virtual void OnLoaded() {}

private:
    std::string m_Name;
};
