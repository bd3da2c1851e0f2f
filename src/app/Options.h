#pragma once
// The game's command line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

struct GameOptions
{
    bool Headless = false;
    std::optional<int> Frames;             // headless: how many frames; window: frames before --screenshot
    std::filesystem::path SaveDir;         // empty: the platform's preference path
    std::filesystem::path Scene;           // empty: the shipped level
    std::optional<uint32_t> Seed;          // empty: drawn from the clock and logged
    bool Fresh = false;
    std::filesystem::path Screenshot;
    std::filesystem::path InputFile;
    std::filesystem::path ExportAnalytics; // when the run ends, the analytics queue as JSON lines here
    bool Help = false;
};

class OptionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Throws OptionError with one line that says what is wrong.
GameOptions ParseOptions(int argc, const char* const* argv);
const char* UsageText();
