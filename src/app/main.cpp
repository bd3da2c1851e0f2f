// Starwreck: parses the command line and runs the game, headless or in a window.
//
// Built twice. The game's own executable runs headless and links no window library (SDL, fonts, GL and
// everything they pull in cost a headless launch several milliseconds); for a window it hands the same
// command line to its window twin beside it (STARWRECK_WINDOW_BUILD), so players keep one command.

#include "app/GameSession.h"
#include "app/Options.h"
#ifdef STARWRECK_WINDOW_BUILD
#include "app/WindowRunner.h"
#endif
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

namespace
{
constexpr uint64_t BOT_MAX_FRAMES = 60ull * 60ull * 60ull;

int RunHeadless(const GameOptions& options)
{
    GameSession session(options);
    if (options.Bot)
    {
        // The bot plays until its goal, or for --frames, or at most an hour of game time.
        const uint64_t frames = options.Frames ? static_cast<uint64_t>(*options.Frames) : BOT_MAX_FRAMES;
        for (uint64_t i = 0; i < frames && !session.BotFinished(); ++i)
            session.Frame(GameSession::HEADLESS_FRAME_TIME);
    }
    else if (session.PlaysRecording() && !options.Frames)
    {
        // A replay ends with the frame its recording ended with, not a settling time later.
        while (!session.ScriptEnded())
            session.Frame(GameSession::HEADLESS_FRAME_TIME);
    }
    else
    {
        const uint64_t frames = GameSession::HeadlessFrameCount(options.Frames, session.ScriptDuration());
        for (uint64_t i = 0; i < frames; ++i)
            session.Frame(GameSession::HEADLESS_FRAME_TIME);
    }
    session.LogPlayerPosition();
    session.Quit();
    return 0;
}

#ifdef STARWRECK_WINDOW_BUILD
int RunWithWindow(const GameOptions& options, char**)
{
    return RunWindow(options);
}
#else
constexpr const char* WINDOW_TWIN = "starwreck-window";

// Replaces this process with the window build beside this executable; returns only if that fails.
int RunWithWindow(const GameOptions&, char** argv)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path twin =
        (error ? std::filesystem::path(argv[0]) : self).parent_path() / WINDOW_TWIN;
    execv(twin.c_str(), argv);
    std::fprintf(stderr,
                 "starwreck: cannot start the window build %s (%s); run it headless with --headless\n",
                 twin.c_str(), std::strerror(errno));
    return 1;
}
#endif
} // namespace

int main(int argc, char** argv)
{
    GameOptions options;
    try
    {
        options = ParseOptions(argc, argv);
    }
    catch (const OptionError& e)
    {
        std::fprintf(stderr, "starwreck: %s\n", e.what());
        return 2;
    }
    if (options.Help)
    {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    try
    {
        return options.Headless ? RunHeadless(options) : RunWithWindow(options, argv);
    }
    catch (const OptionError& e)
    {
        std::fprintf(stderr, "starwreck: %s\n", e.what());
        return 2;
    }
    catch (const SceneLoadError& e)
    {
        std::fprintf(stderr, "starwreck: bad scene data: %s\n", e.what());
        return 2;
    }
    catch (const InputScriptError& e)
    {
        std::fprintf(stderr, "starwreck: bad input script: %s\n", e.what());
        return 2;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "starwreck: %s\n", e.what());
        return 1;
    }
}
