// Starwreck in a browser page: the web host's entry point. The page's glue (web/pre.js) has mounted the
// save folder on IndexedDB and read it in before main runs; main starts the game on the browser's
// animation frame and wires the page's events to it.

#include "app/Options.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/input/InputScript.h"
#include "web/WebRunner.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <exception>
#include <memory>
#include <string>

namespace
{
constexpr const char* SAVE_DIR = "/save";

std::unique_ptr<WebRunner> s_Runner; // the page's one game; the browser's callbacks find it here
std::string s_State;

// One line for the player on the page (the loading screen shows it), and the same on the console.
EM_JS(void, web_fail, (const char* text), {
    const line = UTF8ToString(text);
    console.error(line);
    if (Module.starwreckFailed)
        Module.starwreckFailed(line);
});

void Fail(const std::string& line)
{
    web_fail(("starwreck: " + line).c_str());
    emscripten_cancel_main_loop();
    s_Runner.reset();
}

// Every way the game can stop with an error, as the desktop's main words it.
template <class F> void Guarded(F&& run)
{
    try
    {
        run();
    }
    catch (const SceneLoadError& e)
    {
        Fail(std::string("bad scene data: ") + e.what());
    }
    catch (const InputScriptError& e)
    {
        Fail(std::string("bad input script: ") + e.what());
    }
    catch (const std::exception& e)
    {
        Fail(e.what());
    }
}

void Tick(void*)
{
    if (s_Runner)
        Guarded([] { s_Runner->Frame(); });
}

std::optional<long> NoTouch()
{
    return std::nullopt;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*)
{
    if (!s_Runner || e->button != 0)
        return EM_FALSE;
    const int kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? 0 : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? 1 : 2;
    return s_Runner->Pointer(kind, e->clientX, e->clientY, NoTouch());
}

// Handled touches are not turned into mouse events by the browser (their default is prevented).
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*)
{
    if (!s_Runner)
        return EM_FALSE;
    const int kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? 0 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? 1 : 2;
    for (int i = 0; i < e->numTouches; ++i)
        if (e->touches[i].isChanged)
            s_Runner->Pointer(kind, e->touches[i].clientX, e->touches[i].clientY, e->touches[i].identifier);
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*)
{
    if (!s_Runner || e->repeat)
        return s_Runner && e->repeat;
    return s_Runner->Key(e->key, type == EMSCRIPTEN_EVENT_KEYDOWN);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*)
{
    if (s_Runner)
        Guarded([&] { s_Runner->SetHidden(e->hidden); });
    return EM_FALSE;
}

void Listen()
{
    const char* canvas = "#canvas";
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, OnMouse);
    // Moves and releases anywhere over the page, so a drag that leaves the canvas still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
}
} // namespace

// The page is being left (pagehide): save everything now and copy it to IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void starwreck_page_hidden()
{
    if (s_Runner)
        Guarded([] { s_Runner->Leave(); });
}

// The game's state as JSON, for the page's tests (and anyone curious at the console).
extern "C" EMSCRIPTEN_KEEPALIVE const char* starwreck_state()
{
    s_State = s_Runner ? s_Runner->State() : std::string("null");
    return s_State.c_str();
}

int main(int argc, char** argv)
{
    GameOptions options;
    try
    {
        options = ParseOptions(argc, argv);
    }
    catch (const OptionError& e)
    {
        Fail(e.what());
        return 2;
    }
    options.SaveDir = SAVE_DIR;
    Guarded([&] { s_Runner = std::make_unique<WebRunner>(options); });
    if (!s_Runner)
        return 1;
    Listen();
    // Paced by the browser's animation frames; main returns and the page lives on.
    emscripten_set_main_loop_arg(Tick, nullptr, 0, EM_FALSE);
    return 0;
}
