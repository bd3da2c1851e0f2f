// Starwreck: parses the command line and runs the game, headless or in a window.

#include "app/GameSession.h"
#include "app/Options.h"
#include "app/WindowRunner.h"
#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/core/Log.h"

#include <cmath>
#include <cstdio>
#include <exception>

namespace
{
constexpr float HEADLESS_FRAME_TIME = 1.0f / 60.0f;
constexpr int DEFAULT_HEADLESS_FRAMES = 600;
// A scripted run goes on a little after the last action, so whatever it set in motion can settle.
constexpr double SCRIPT_SETTLE_SECONDS = 2.0;

int HeadlessFrameCount(const GameOptions& options, const GameSession& session)
{
    if (options.Frames)
        return *options.Frames;
    if (session.ScriptDuration() > 0.0)
        return static_cast<int>(std::ceil((session.ScriptDuration() + SCRIPT_SETTLE_SECONDS) / HEADLESS_FRAME_TIME));
    return DEFAULT_HEADLESS_FRAMES;
}

int RunHeadless(const GameOptions& options)
{
    GameSession session(options);
    const int frames = HeadlessFrameCount(options, session);
    for (int i = 0; i < frames; ++i)
        session.Frame(HEADLESS_FRAME_TIME);
    session.LogPlayerPosition();
    session.Quit();
    return 0;
}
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
        return options.Headless ? RunHeadless(options) : RunWindow(options);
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
