// Starwreck: parses the command line and runs the game, headless or in a window.

#include "app/GameSession.h"
#include "app/Options.h"
#include "app/WindowRunner.h"
#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <cstdio>
#include <exception>

namespace
{
int RunHeadless(const GameOptions& options)
{
    GameSession session(options);
    const uint64_t frames = GameSession::HeadlessFrameCount(options.Frames, session.ScriptDuration());
    for (uint64_t i = 0; i < frames; ++i)
        session.Frame(GameSession::HEADLESS_FRAME_TIME);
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
