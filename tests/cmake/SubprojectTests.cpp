// The project builds as part of another CMake project: the asset folder baked into the game (and every
// path of its own) is its own folder, not the parent project's.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

namespace fs = std::filesystem;

TEST(SubprojectTest, AsASubprojectTheGameFindsItsOwnAssets)
{
    const fs::path source = fs::path(STARWRECK_ASSET_DIR).parent_path();
    const fs::path parent = fs::temp_directory_path() / ("starwreck-parent-" + std::to_string(::getpid()));
    fs::remove_all(parent);
    fs::create_directories(parent / "assets"); // a parent with an asset folder of its own
    std::ofstream(parent / "CMakeLists.txt") << "cmake_minimum_required(VERSION 3.25)\n"
                                                "project(Parent LANGUAGES CXX)\n"
                                                "add_subdirectory(\""
                                             << source.string() << "\" starwreck)\n";
    const std::string configure = "cmake -G Ninja -S '" + parent.string() + "' -B '" +
                                  (parent / "build").string() + "' > '" +
                                  (parent / "configure.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(configure.c_str()), 0) << std::ifstream(parent / "configure.log").rdbuf();

    std::ifstream ninja(parent / "build" / "build.ninja");
    const std::string rules((std::istreambuf_iterator<char>(ninja)), std::istreambuf_iterator<char>());
    std::set<std::string> assetDirs;
    const std::regex define(R"(-DSTARWRECK_ASSET_DIR=\\"([^\\"]*)\\")");
    for (auto it = std::sregex_iterator(rules.begin(), rules.end(), define); it != std::sregex_iterator();
         ++it)
        assetDirs.insert((*it)[1]);
    EXPECT_EQ(assetDirs, std::set<std::string>{(source / "assets").string()});
    EXPECT_EQ(rules.find((parent / "assets").string()), std::string::npos);
    fs::remove_all(parent);
}
