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
    std::optional<int> Frames;     // headless: how many frames; window: frames before --screenshot
    std::filesystem::path SaveDir; // empty: the platform's preference path
    std::filesystem::path Scene;   // empty: the shipped level
    std::optional<uint32_t> Seed;  // empty: drawn from the clock and logged
    bool Fresh = false;
    std::filesystem::path Screenshot;
    std::filesystem::path InputFile;
    std::filesystem::path ReplayFile;      // a recording: its seed and scene, then its input
    std::filesystem::path RecordFile;      // write the run's input (and seed and scene) here
    bool PrintDigest = false;              // at the end, one line: hash of the save and the player's pose
    std::filesystem::path ExportAnalytics; // when the run ends, the analytics queue as JSON lines here
    bool Help = false;
    bool Bot = false;                 // the autoplay bot plays, through the pointer
    std::string BotUntil = "level2";  // --until: tutorial, level2 or end
    std::filesystem::path BotSummary; // the bot's summary as JSON here
};

class OptionError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// Throws OptionError with one line that says what is wrong.
GameOptions ParseOptions(int argc, const char* const* argv);
// Whether a window run advances the game in fixed steps of 1/60 s rather than by real time: with
// --frames (a capture), when recording or replaying, so that a recording made in the window replays the
// same headless and the other way round, and when a script or the bot plays, so that they play as they
// do headless on the same seed whatever the frame rate.
bool UsesFixedStep(const GameOptions& options);
const char* UsageText();
