// Fuzz target "input_script": any bytes as an input script. Reading ends in a script or in one
// InputScriptError of one line; a script read plays through the input queue with finite positions.

#include "fuzz/FuzzSupport.h"

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

#include <cmath>
#include <string>

STARWRECK_FUZZ_TARGET(input_script)
{
    QuietLog log;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        InputScript script = InputScript::Parse(text, "fuzz.input");
        const double duration = script.Duration();
        FUZZ_CHECK(std::isfinite(duration) && duration >= 0.0);
        Input input;
        // A hundred frames across the script, then one past its end: every action is then queued.
        constexpr int STEPS = 100;
        for (int i = 1; i <= STEPS + 1; ++i)
        {
            script.Feed(duration * i / STEPS + 1.0, input);
            input.BeginFrame();
            FUZZ_CHECK(std::isfinite(input.PointerPosition().x) && std::isfinite(input.PointerPosition().y));
        }
        FUZZ_CHECK(script.Finished());
    }
    catch (const InputScriptError& e)
    {
        FUZZ_CHECK(QuietLog::IsOneLine(e.what()));
    }
    log.CheckLines();
    return 0;
}
