#include "app/WindowRunner.h"

#include "app/FramePacer.h"
#include "app/GameSession.h"
#include "platform/audio/DeferredAudioService.h"
#include "platform/audio/SdlAudioService.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "render/GlRenderer.h"
#include "render/Letterbox.h"
#include "render/Screenshot.h"
#include "render/TextureAtlas.h"

#include <SDL.h>

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>

namespace
{
constexpr int DEFAULT_WIDTH = 540;
constexpr int DEFAULT_HEIGHT = 960;
constexpr double FIXED_FRAME_TIME = GameSession::HEADLESS_FRAME_TIME; // the same clock as headless runs
constexpr double FRAME_CAP_SECONDS = 1.0 / 60.0;
// Fixed steps paced to real time: a slow frame is caught up by up to this many steps (down to 7.5 frames
// a second the game keeps real time).
constexpr int MAX_STEPS_PER_FRAME = 8;
// STARWRECK_FRAME_SLEEP_MS=N sleeps N ms after every drawn frame: a slow phone, forced on any machine.
constexpr const char* FRAME_SLEEP_ENV = "STARWRECK_FRAME_SLEEP_MS";

const char* const NO_DISPLAY_HINT =
    "run it headless with --headless, or give it a display: xvfb-run -a ./play, "
    "or SDL_VIDEODRIVER=offscreen ./play";

// Thrown for a missing display or GL; main prints it as one line.
class NoWindowError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

struct Window
{
    SDL_Window* Handle = nullptr;
    SDL_GLContext Context = nullptr;
    bool Gles = true;

    ~Window()
    {
        if (Context)
            SDL_GL_DeleteContext(Context);
        if (Handle)
            SDL_DestroyWindow(Handle);
    }
};

bool TryContext(Window& w, bool gles)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    w.Handle =
        SDL_CreateWindow("Starwreck", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, DEFAULT_WIDTH,
                         DEFAULT_HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w.Handle)
        w.Context = SDL_GL_CreateContext(w.Handle);
    if (w.Context)
    {
        w.Gles = gles;
        return true;
    }
    if (w.Handle)
        SDL_DestroyWindow(w.Handle);
    w.Handle = nullptr;
    return false;
}

std::unique_ptr<Window> OpenWindow()
{
#if defined(__linux__) && !defined(__ANDROID__)
    // Asking SDL anyway would only add the display libraries' own complaints to our one line.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        throw NoWindowError(
            std::string("no display available (neither DISPLAY nor WAYLAND_DISPLAY is set); ") +
            NO_DISPLAY_HINT);
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw NoWindowError(std::string("no display available (") + SDL_GetError() + "); " + NO_DISPLAY_HINT);
    // Without a display SDL may quietly fall back to a driver that shows nothing; only take one of those
    // when it was asked for by name (screenshots and tests use the offscreen driver on purpose).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked))
    {
        SDL_Quit();
        throw NoWindowError("no display available (only SDL's " + driver + " driver could start); " +
                            NO_DISPLAY_HINT);
    }
    auto w = std::make_unique<Window>();
    if (!TryContext(*w, true) && !TryContext(*w, false))
        throw NoWindowError(std::string("cannot open an OpenGL ES 3.0 or GL 3.3 window (") + SDL_GetError() +
                            "); " + NO_DISPLAY_HINT);
    Log::Debug("Window with {}", w->Gles ? "an OpenGL ES 3.0 context" : "a desktop OpenGL 3.3 context");
    return w;
}

// The sound device, or null (the game then plays silent) with one warning saying why.
std::unique_ptr<IAudioService> OpenAudio(SoundBank bank)
{
    std::string error;
    std::unique_ptr<SdlAudioService> audio = SdlAudioService::Open(std::move(bank), error);
    if (!audio)
        Log::Warning("No audio device ({}); the game plays without sound", error);
    return audio;
}

std::optional<Key> KeyOf(SDL_Keycode code)
{
    switch (code)
    {
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_F1:
        return Key::F1;
    default:
        return std::nullopt;
    }
}

// Turns SDL events into the engine's input and lifecycle calls.
class EventPump
{
  public:
    EventPump(SDL_Window* window, Engine& engine) : m_Window(window), m_Engine(engine) {}

    // False once the app should end.
    bool Pump(const PixelRect& view)
    {
        m_View = view;
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (!Handle(e))
                return false;
        return true;
    }

  private:
    glm::vec2 ToScreen(float windowX, float windowY) const
    {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(m_Window, &ww, &wh);
        SDL_GL_GetDrawableSize(m_Window, &dw, &dh);
        // Window points to drawable pixels (they differ on high-density screens).
        glm::vec2 p(windowX * static_cast<float>(dw) / static_cast<float>(ww),
                    windowY * static_cast<float>(dh) / static_cast<float>(wh));
        return WindowToGameScreen(p, m_View, dh);
    }

    glm::vec2 FingerToScreen(float x, float y) const
    {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(m_Window, &ww, &wh);
        return ToScreen(x * static_cast<float>(ww), y * static_cast<float>(wh));
    }

    bool Handle(const SDL_Event& e);
    void HandlePointer(const SDL_Event& e);

    SDL_Window* m_Window;
    Engine& m_Engine;
    PixelRect m_View;
    std::optional<SDL_FingerID> m_Finger; // the first touch is the pointer
    bool m_Paused = false;
};

bool EventPump::Handle(const SDL_Event& e)
{
    Input& input = m_Engine.GetInput();
    switch (e.type)
    {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        return false;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
    {
        bool paused = e.type == SDL_APP_WILLENTERBACKGROUND;
        if (paused != m_Paused)
            m_Engine.SetPaused(m_Paused = paused);
        return true;
    }
    case SDL_WINDOWEVENT:
        // A minimised desktop window is the desktop's "background".
        if ((e.window.event == SDL_WINDOWEVENT_MINIMIZED) != m_Paused &&
            (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_RESTORED))
            m_Engine.SetPaused(m_Paused = e.window.event == SDL_WINDOWEVENT_MINIMIZED);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat)
            return true;
        if (std::optional<Key> key = KeyOf(e.key.keysym.sym))
            input.QueueKey(*key, e.type == SDL_KEYDOWN);
        return true;
    default:
        HandlePointer(e);
        return true;
    }
}

void EventPump::HandlePointer(const SDL_Event& e)
{
    Input& input = m_Engine.GetInput();
    switch (e.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as fingers too; their mouse copies would press twice.
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
            return;
        if (e.type == SDL_MOUSEBUTTONDOWN)
            input.QueuePress(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        else
            input.QueueRelease(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        return;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            input.QueueMove(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        return;
    case SDL_FINGERDOWN:
        if (!m_Finger)
        {
            m_Finger = e.tfinger.fingerId;
            input.QueuePress(FingerToScreen(e.tfinger.x, e.tfinger.y));
        }
        return;
    case SDL_FINGERMOTION:
        if (m_Finger == e.tfinger.fingerId)
            input.QueueMove(FingerToScreen(e.tfinger.x, e.tfinger.y));
        return;
    case SDL_FINGERUP:
        if (m_Finger == e.tfinger.fingerId)
        {
            m_Finger.reset();
            input.QueueRelease(FingerToScreen(e.tfinger.x, e.tfinger.y));
        }
        return;
    default:
        return;
    }
}

PixelRect CurrentView(SDL_Window* window, int& width, int& height)
{
    SDL_GL_GetDrawableSize(window, &width, &height);
    return FitLetterbox(width, height);
}

bool SaveScreenshot(const GameOptions& options, GlRenderer& renderer, int width, int height)
{
    if (WritePng(options.Screenshot, width, height, renderer.ReadPixels(width, height)))
    {
        Log::Debug("Screenshot written to {}", options.Screenshot.string());
        return true;
    }
    Log::Error("Cannot write the screenshot {}", options.Screenshot.string());
    return false;
}

int FrameSleepMs()
{
    const char* value = std::getenv(FRAME_SLEEP_ENV);
    if (!value || !*value)
        return 0;
    char* end = nullptr;
    const long ms = std::strtol(value, &end, 10);
    if (*end != '\0' || ms < 0 || ms > 10000)
    {
        Log::Warning("{}='{}' is not a whole number of milliseconds from 0 to 10000; ignored",
                     FRAME_SLEEP_ENV, value);
        return 0;
    }
    return static_cast<int>(ms);
}

int Loop(const GameOptions& options, Window& window, GameSession& session, GlRenderer& renderer,
         std::chrono::steady_clock::time_point launched, const std::function<void()>& everyFrame)
{
    Engine& engine = session.GetEngine();
    EventPump pump(window.Handle, engine);
    SDL_GL_SetSwapInterval(1);
    // A run with a frame count is a capture, and a recorded, replayed, scripted or bot run must match
    // headless: fixed frame time makes it the same run every time.
    const bool fixedStep = UsesFixedStep(options);
    const int frames = options.Frames ? std::max(*options.Frames, 1) : -1; // -1: until closed
    const int sleepMs = FrameSleepMs();
    FramePacer pacer(FIXED_FRAME_TIME, MAX_STEPS_PER_FRAME);
    auto last = std::chrono::steady_clock::now();
    for (int frame = 0; frames < 0 || frame < frames; ++frame)
    {
        int width = 0, height = 0;
        PixelRect view = CurrentView(window.Handle, width, height);
        if (!pump.Pump(view))
            break;
        everyFrame();
        if (engine.IsPaused())
        {
            // In the background: no frames, no game time. Sleep until something happens, and start the
            // clock afresh on the way back so the time away never reaches the game.
            SDL_WaitEventTimeout(nullptr, 250);
            last = std::chrono::steady_clock::now();
            --frame;
            continue;
        }
        engine.SetScreenSize({static_cast<float>(view.Width), static_cast<float>(view.Height)});
        auto now = std::chrono::steady_clock::now();
        float real = std::chrono::duration<float>(now - last).count();
        last = now;
        // A capture takes one step a drawn frame, as fast as it draws; other fixed-step runs take as many
        // steps as the real time gone by, so a slow frame changes nothing but how often the game is drawn.
        const int steps = fixedStep && !options.Frames ? pacer.Steps(real) : 1;
        for (int step = 0; step < steps; ++step)
        {
            session.Frame(fixedStep ? FIXED_FRAME_TIME : real);
            // F1 reaches the overlay through the game's input, so a script can show it too.
            if (engine.GetInput().KeyDown(Key::F1))
                renderer.ToggleStats();
        }
        renderer.SetFrameTime(real * 1000.0f);
        renderer.Render(engine.GetScene(), view, width, height);
        if (frame == 0)
            Log::Debug("First frame drawn {:.1f} ms after launch",
                       std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched)
                           .count());
        bool lastFrame = frame + 1 == frames;
        if (lastFrame && !options.Screenshot.empty() && !SaveScreenshot(options, renderer, width, height))
            return 1;
        SDL_GL_SwapWindow(window.Handle);
        if (sleepMs > 0)
            SDL_Delay(static_cast<Uint32>(sleepMs));
        // Vsync normally paces the loop; where the driver does not (offscreen, some X servers) cap it.
        if (!options.Frames)
        {
            double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count();
            if (spent < FRAME_CAP_SECONDS)
                SDL_Delay(static_cast<Uint32>((FRAME_CAP_SECONDS - spent) * 1000.0));
        }
    }
    session.LogPlayerPosition();
    session.Quit();
    return 0;
}
} // namespace

std::filesystem::path SdlPrefPath()
{
    char* path = SDL_GetPrefPath(GameSession::ORGANISATION, GameSession::APPLICATION);
    if (!path)
        return GameSession::DefaultSaveDir();
    std::filesystem::path dir = path;
    SDL_free(path);
    return dir;
}

int RunWindow(const GameOptions& options)
{
    const auto launched = std::chrono::steady_clock::now();
    if (!options.Screenshot.empty() && !options.Frames)
    {
        std::fprintf(stderr, "starwreck: --screenshot needs --frames N (the frame to capture)\n");
        return 2;
    }
    // The atlas (sprites and glyphs) needs no GL: draw it while SDL opens the window and the game loads.
    std::future<std::unique_ptr<TextureAtlas>> atlas =
        std::async(std::launch::async, &TextureAtlas::CreateWithFonts);
    // The sounds are synthesised at start-up; that too goes on beside the window.
    std::future<SoundBank> sounds = std::async(std::launch::async, [] { return SoundBank::Synthesise(); });
    std::unique_ptr<Window> window;
    try
    {
        window = OpenWindow();
    }
    catch (const NoWindowError& e)
    {
        std::fprintf(stderr, "starwreck: %s\n", e.what());
        SDL_Quit();
        return 3;
    }
    auto since = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count();
    };
    Log::Debug("Window open {:.1f} ms after launch", since());
    int status = 0;
    {
        // On a phone only SDL knows where an app may keep its files; on the desktop it is the same
        // folder the headless runner works out without SDL.
        GameOptions withSaveDir = options;
        if (withSaveDir.SaveDir.empty())
            withSaveDir.SaveDir = SdlPrefPath();
        // The game loads and plays while the sounds are still being made; the device joins when they are.
        auto deferred = std::make_unique<DeferredAudioService>();
        DeferredAudioService& audio = *deferred; // owned by the session's engine, which outlives the loop
        GameSession session(withSaveDir, std::move(deferred));
        Log::Debug("Game loaded {:.1f} ms after launch", since());
        GlRenderer renderer(window->Gles, atlas.get());
        Log::Debug("Renderer ready {:.1f} ms after launch", since());
        auto attachSounds = [&]
        {
            if (!audio.IsAttached() && sounds.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            {
                audio.Attach(OpenAudio(sounds.get()));
                Log::Debug("Sound ready {:.1f} ms after launch", since());
            }
        };
        status = Loop(options, *window, session, renderer, launched, attachSounds);
    }
    window.reset();
    SDL_Quit();
    return status;
}
