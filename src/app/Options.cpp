/*
 * Turns the command line into a GameOptions value and refuses combinations that contradict each
 * other. ParseOptions works in two passes: a loop reads the arguments one by one, then checks on
 * the finished result compare options with each other, so their order on the command line does not
 * matter. Each refusal is an OptionError carrying a one-line message. UsesFixedStep later derives
 * from the same options how a window run advances its clock.
 */
#include "app/Options.h"

#include <charconv>
#include <string_view>

namespace
{
// Written by hand beside the parser, so a new option has to be added both here and in
// ParseOptions. The defaults quoted are set elsewhere: 600 frames in GameSession, level2 in
// GameOptions.
const char* const USAGE = R"(usage: starwreck [options]

  --headless            no window: run the game without drawing
  --frames N            headless: run N frames, then exit (default: until the input script
                        ends, else 600); with a window: frames before --screenshot
  --save-dir DIR        where the save lives (default: the platform's preference folder)
  --scene FILE          the scene to load (default: the shipped level)
  --seed N              seed of the game's one random source (default: drawn and logged)
  --fresh               start from an empty save; the old save is kept beside it
  --screenshot FILE     with a window: write a PNG after --frames N frames, then exit
  --input FILE          drive the pointer from a script of timed pointer actions
                        (the format is described in the README)
  --record FILE         write the run's seed, scene and input, frame by frame, to FILE
                        (an input script with a session line; kept up to date as it runs).
                        With a window, the game then runs at a fixed 1/60 s per frame
  --replay FILE         play a recording: the seed and scene it names (unless given here;
                        a different one is refused), then its input, until the recorded
                        run's end (headless) or --frames N; with a window at 1/60 s per frame
  --print-digest        at the end, print one line with a hash of the saved game and the
                        astronaut's position and rotation, to compare two runs
  --export-analytics FILE
                        when the run ends, write the queue of analytics events to FILE,
                        one JSON object per line, oldest first (the queue is kept)
  --bot                 the autoplay bot plays (through the pointer, as a person does);
                        a headless run then lasts until the goal of --until or --frames N
  --until GOAL          with --bot: tutorial, level2 (default) or end (every stash area)
  --bot-summary FILE    with --bot: write the bot's summary (milestone times, deaths,
                        resources mined, inventory over time) to FILE as JSON
  --help                show this text

In the window: the left mouse button (or the first finger) is the touch pointer; F1 shows frame
time, draw calls and triangles. Without a display use --headless, xvfb-run -a, or
SDL_VIDEODRIVER=offscreen.
)";

// The range given by the caller must fit into an int, because the result is narrowed to one at the
// end.
int ParseInt(std::string_view option, std::string_view text, long long min, long long max)
{
    long long value = 0;
    // Reads into a wider type, so that 4294967296 fails the range test instead of wrapping to 0.
    // The end pointer must reach the end of the text, which refuses "12x"; empty text, a leading
    // space or a plus sign is an error as well.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        throw OptionError(std::string(option) + " needs a whole number from " + std::to_string(min) + " to " +
                          std::to_string(max) + ", not '" + std::string(text) + "'");
    return static_cast<int>(value);
}
} // namespace

const char* UsageText()
{
    return USAGE;
}

GameOptions ParseOptions(int argc, const char* const* argv)
{
    GameOptions options;
    // Starts at 1 because argv[0] is the program's name. An option given twice keeps its last
    // value.
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        // Moves i on to the value, so the loop does not take it for an option next. Call it once
        // per option, and only for options that have a value. The text is taken whatever it looks
        // like: in "--seed -1" the -1 gets as far as ParseInt, whose range refuses it.
        auto value = [&]() -> std::string_view
        {
            if (i + 1 >= argc)
                throw OptionError(std::string(arg) + " needs a value (see --help)");
            return argv[++i];
        };
        if (arg == "--headless")
            options.Headless = true;
        else if (arg == "--frames")
            options.Frames = ParseInt(arg, value(), 0, 100'000'000);
        else if (arg == "--save-dir")
            options.SaveDir = std::string(value());
        else if (arg == "--scene")
            options.Scene = std::string(value());
        else if (arg == "--seed")
            options.Seed = static_cast<uint32_t>(ParseInt(arg, value(), 0, 2147483647));
        else if (arg == "--fresh")
            options.Fresh = true;
        else if (arg == "--screenshot")
            options.Screenshot = std::string(value());
        else if (arg == "--input")
            options.InputFile = std::string(value());
        else if (arg == "--replay")
            options.ReplayFile = std::string(value());
        else if (arg == "--record")
            options.RecordFile = std::string(value());
        else if (arg == "--print-digest")
            options.PrintDigest = true;
        else if (arg == "--export-analytics")
            options.ExportAnalytics = std::string(value());
        else if (arg == "--bot")
            options.Bot = true;
        else if (arg == "--until")
            options.BotUntil = std::string(value());
        else if (arg == "--bot-summary")
            options.BotSummary = std::string(value());
        else if (arg == "--help" || arg == "-h")
            options.Help = true;
        else
            throw OptionError("unknown option '" + std::string(arg) + "' (see --help)");
    }
    if (!options.InputFile.empty() && !options.ReplayFile.empty())
        throw OptionError("--input and --replay both play a script: give one of them");
    // Checked here because BotOptionsOf takes every unknown goal for level2, which would hide a
    // typing error.
    if (options.BotUntil != "tutorial" && options.BotUntil != "level2" && options.BotUntil != "end")
        throw OptionError("--until needs tutorial, level2 or end, not '" + options.BotUntil + "'");
    // The goal counts as given when it differs from the default level2, so changing that default
    // in GameOptions means changing it here too.
    if (!options.Bot && (options.BotUntil != "level2" || !options.BotSummary.empty()))
        throw OptionError("--until and --bot-summary go with --bot");
    // Script and bot would both drive the pointer in the same frame. Recording a bot run is
    // allowed, since the recorder only listens.
    if (options.Bot && (!options.InputFile.empty() || !options.ReplayFile.empty()))
        throw OptionError("--bot plays by itself: leave out --input and --replay");
    return options;
}

bool UsesFixedStep(const GameOptions& options)
{
    // Frames counts as soon as it is given, even as 0. Options such as --seed or --scene alone
    // leave a window run on real time.
    return options.Frames.has_value() || !options.RecordFile.empty() || !options.ReplayFile.empty() ||
           !options.InputFile.empty() || options.Bot;
}
