/*
 * Runs one game session on a browser canvas: the constructor opens the WebGL context, builds the
 * session, then the renderer, and after that the page's callbacks drive everything. Pointer and
 * key events are only queued on the engine's input; Frame advances the session by the measured
 * time, draws it and records timings. The sizes and letterbox that Resize stores serve both the
 * drawing and the pointer conversion. Sound is attached after the second frame, and the save
 * folder is copied out on store commits, on hiding and on leaving.
 */
#include "web/WebRunner.h"

#include "app/GameSession.h"
#include "platform/audio/DeferredAudioService.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneNode.h"
#include "player/Player.h"
#include "render/GlRenderer.h"
#include "render/TextureAtlas.h"
#include "resources/CollectableResource.h"
#include "web/WebAudioService.h"
#include "web/WebHaptics.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <malloc.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace
{
constexpr const char* CANVAS = "#canvas";
// How many frames the medians in State look back on: about four seconds at 60 frames per second.
constexpr size_t CPU_SAMPLES = 240;
constexpr const char* LOG_FILE = "starwreck.log"; // the session's log beside the save

// Asks the page's glue to copy the save folder to IndexedDB (one copy at a time; see web/pre.js).
EM_JS(void, web_request_sync, (), {
    if (Module.starwreckSync)
        Module.starwreckSync(false);
});
// The same, now, beside a copy already running: the page is being left.
EM_JS(void, web_request_sync_now, (), {
    if (Module.starwreckSync)
        Module.starwreckSync(true);
});
EM_JS(void, web_first_frame, (double ms), {
    if (Module.starwreckFirstFrame)
        Module.starwreckFirstFrame(ms);
});
EM_JS(int, web_save_kept, (), { return Module.starwreckSaveKept ? 1 : 0; });
EM_JS(double, web_memory_bytes, (), { return HEAP8.length; });

void OpenContext()
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE; // 24 bits, as the window asks
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE; // as the window: no multisampling
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(CANVAS, &attributes);
    // Creation reports failure as zero or a negative code, so the handle is tested before it is
    // made current. Later GL calls go to the current context, which is why this runs before the
    // renderer is built.
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS)
        throw std::runtime_error("this browser gives the page no WebGL 2 context");
}

std::unique_ptr<IAudioService> OpenAudio(SoundBank bank)
{
    std::string error;
    std::unique_ptr<WebAudioService> audio = WebAudioService::Open(std::move(bank), error);
    // A failure is logged and handed on as null instead of thrown, so missing sound does not end
    // the game.
    if (!audio)
        Log::Warning("No audio device ({}); the game plays without sound", error);
    return audio;
}

// Names are the browser's key values, matched exactly and with case; an unlisted name gives
// nullopt, which makes Key report it as not handled.
std::optional<::Key> KeyOf(const char* name)
{
    static const std::pair<const char*, ::Key> keys[] = {
        {"ArrowLeft", ::Key::Left}, {"ArrowRight", ::Key::Right}, {"ArrowUp", ::Key::Up},
        {"ArrowDown", ::Key::Down}, {" ", ::Key::Space},          {"Escape", ::Key::Escape},
        {"F1", ::Key::F1}};
    for (const auto& [text, key] : keys)
        if (std::strcmp(text, name) == 0)
            return key;
    return std::nullopt;
}

// Takes a copy because nth_element reorders it, while the callers' lists must stay oldest first.
// An even count gives the upper middle value: 4, 1, 3, 2 yields 3. An empty list yields 0.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}
} // namespace

WebRunner::WebRunner(const GameOptions& options)
{
    Log::Debug("Started {:.0f} ms after the page began loading", emscripten_get_now());
    OpenContext();
    Resize();
    // The sounds are synthesised after the first frame is drawn: the page shows the game first.
    auto deferred = std::make_unique<DeferredAudioService>();
    // The plain pointer is taken before ownership moves into the session; AttachSound and State
    // reach the audio service through it.
    m_Audio = deferred.get();
    m_Session = std::make_unique<GameSession>(options, std::move(deferred), std::make_unique<WebHaptics>());
    // Every line goes to the browser's console; a log file in the save folder would be copied to
    // IndexedDB, whole, at every save.
    Log::DetachFile();
    // With an error_code, a failed removal does not throw out of the constructor.
    std::error_code ignored;
    std::filesystem::remove(options.SaveDir / LOG_FILE, ignored);
    if (!web_save_kept())
        Log::Warning(
            "This browser keeps no storage for the page: the game plays, but its progress lasts only "
            "until the tab closes");
    Log::Debug("Reminders are logged, not scheduled: a page cannot show a notification while it is closed");
    m_Session->GetEngine().Store().SetCommittedListener([] { web_request_sync(); });
    Log::Debug("Game loaded {:.0f} ms after the page began loading", emscripten_get_now());
    m_Renderer = std::make_unique<GlRenderer>(true, TextureAtlas::CreateWithFonts());
    Log::Debug("Renderer ready {:.0f} ms after the page began loading", emscripten_get_now());
    // Set last, so the loading time above is not counted in the first frame's step.
    m_LastMs = emscripten_get_now();
}

WebRunner::~WebRunner() = default;

void WebRunner::Resize()
{
    emscripten_get_element_css_size(CANVAS, &m_CssWidth, &m_CssHeight);
    // At least 1 each way, since ToScreen divides by these sizes.
    m_CssWidth = std::max(m_CssWidth, 1.0);
    m_CssHeight = std::max(m_CssHeight, 1.0);
    const double ratio = emscripten_get_device_pixel_ratio();
    // Rounded to whole pixels: 400 by 700 CSS pixels at a ratio of 2.625 become 1050 by 1838.
    const int width = std::max(1, static_cast<int>(std::lround(m_CssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(m_CssHeight * ratio)));
    // Setting a canvas's size clears it and renews its drawing buffer, even when the size is the
    // same, so it is done only on a change.
    if (width != m_Width || height != m_Height)
    {
        emscripten_set_canvas_element_size(CANVAS, width, height);
        m_Width = width;
        m_Height = height;
    }
    m_View = FitLetterbox(m_Width, m_Height);
}

glm::vec2 WebRunner::ToScreen(double clientX, double clientY) const
{
    // The canvas fills the page from its top-left corner: CSS pixels to drawable ones.
    const glm::vec2 p(static_cast<float>(clientX * m_Width / m_CssWidth),
                      static_cast<float>(clientY * m_Height / m_CssHeight));
    return WindowToGameScreen(p, m_View, m_Height);
}

bool WebRunner::Pointer(int kind, double clientX, double clientY, std::optional<long> touch)
{
    Input& input = m_Session->GetEngine().GetInput();
    const glm::vec2 at = ToScreen(clientX, clientY);
    if (kind == 0) // down
    {
        // One pointer at a time: while a touch or the mouse button is held, another press is
        // dropped but still reported as handled.
        if (touch ? m_Touch.has_value() || m_MouseDown : m_MouseDown || m_Touch.has_value())
            return true;
        if (touch)
            m_Touch = touch;
        else
            m_MouseDown = true;
        input.QueuePress(at);
    }
    else if (kind == 1) // move
    {
        // Only the touch that pressed, or the held mouse, may move the pointer; a second finger is
        // ignored.
        if ((touch && m_Touch == touch) || (!touch && m_MouseDown))
            input.QueueMove(at);
    }
    else // up or cancelled
    {
        // The release of a finger that never became the pointer must not end the drag of the one
        // that did.
        if (touch ? m_Touch != touch : !m_MouseDown)
            return true;
        m_Touch.reset();
        m_MouseDown = false;
        input.QueueRelease(at);
    }
    return true;
}

bool WebRunner::Key(const char* name, bool down)
{
    // The leading colons are needed: inside this class, plain Key names the method.
    std::optional<::Key> key = KeyOf(name);
    if (!key)
        return false; // the browser keeps its own keys
    m_Session->GetEngine().GetInput().QueueKey(*key, down);
    return true;
}

void WebRunner::SetHidden(bool hidden)
{
    // A repeated event must neither request another copy nor restart the frame clock.
    if (hidden == m_Hidden)
        return;
    m_Hidden = hidden;
    // The same as the window's minimise: the game stops, its sound is held, and the save is written.
    m_Session->GetEngine().SetPaused(hidden);
    if (hidden)
        web_request_sync(); // the other files of the save folder too (analytics, reminders)
    else
        m_LastMs = emscripten_get_now(); // the time away never reaches the game
}

void WebRunner::Leave()
{
    // Flushed first, so that the copy requested next includes the pending changes.
    m_Session->GetEngine().Store().Flush();
    web_request_sync_now();
}

void WebRunner::AttachSound()
{
    if (m_Audio->IsAttached())
        return;
    const double start = emscripten_get_now();
    // Synthesis runs on the page's only thread and holds up the next frame. That wait is missing
    // from this frame's CPU samples, but it is part of the next frame's real time.
    m_Audio->Attach(OpenAudio(SoundBank::Synthesise()));
    Log::Debug("Sound ready in {:.0f} ms", emscripten_get_now() - start);
}

void WebRunner::Frame()
{
    if (m_Hidden)
        return; // a hidden tab gets (almost) no animation frames anyway
    const double start = emscripten_get_now();
    // Checked every frame, so a new page size or pixel ratio takes effect without a resize event.
    Resize();
    Engine& engine = m_Session->GetEngine();
    engine.SetScreenSize({static_cast<float>(m_View.Width), static_cast<float>(m_View.Height)});
    // Milliseconds between the starts of two frames, turned into seconds: 20 ms gives 0.02.
    const double real = (start - m_LastMs) / 1000.0;
    m_LastMs = start;
    m_Session->Frame(real);
    const double gameEnd = emscripten_get_now();
    if (engine.GetInput().KeyDown(::Key::F1))
        m_Renderer->ToggleStats();
    m_Renderer->SetFrameTime(static_cast<float>(real * 1000.0));
    m_Renderer->Render(engine.GetScene(), m_View, m_Width, m_Height);
    const double end = emscripten_get_now();
    // The counter still holds the number of frames finished before this one: 0 is the first frame,
    // 1 the second.
    if (m_Frames == 0)
    {
        m_FirstFrameMs = end;
        Log::Debug("First frame drawn {:.0f} ms after the page began loading", end);
        web_first_frame(end);
    }
    else if (m_Frames == 1)
        AttachSound();
    // Drops the oldest sample of both lists; they grow and shrink together, so testing one size is
    // enough.
    if (m_FrameCpuMs.size() == CPU_SAMPLES)
    {
        m_FrameCpuMs.erase(m_FrameCpuMs.begin());
        m_GameCpuMs.erase(m_GameCpuMs.begin());
    }
    // The first two frames are left out of the medians.
    if (m_Frames > 1)
    {
        m_FrameCpuMs.push_back(end - start);
        m_GameCpuMs.push_back(gameEnd - start);
    }
    ++m_Frames;
}

std::string WebRunner::State() const
{
    Engine& engine = m_Session->GetEngine();
    nlohmann::json state;
    state["frames"] = m_Frames;
    state["firstFrameMs"] = m_FirstFrameMs;
    state["medianFrameCpuMs"] = Median(m_FrameCpuMs);
    state["medianGameCpuMs"] = Median(m_GameCpuMs);
    state["memoryBytes"] = web_memory_bytes();
    // Bytes in allocated blocks, whereas memoryBytes is the whole WebAssembly memory, used or not.
    state["heapUsedBytes"] = mallinfo().uordblks;
    state["canvas"] = {m_Width, m_Height};
    state["view"] = {m_View.X, m_View.Y, m_View.Width, m_View.Height};
    state["hidden"] = m_Hidden;
    state["soundReady"] = m_Audio->IsAttached();
    state["gameTime"] = engine.Clock().Time();
    // Without an active player the key is absent, so a reader must test for it.
    if (const Player* player = engine.GetScene().FindFirstActive<Player>())
    {
        const glm::vec3 p = player->Node().Position();
        state["player"] = {p.x, p.y, p.z};
    }
    // Made an array explicitly, so that no nodes gives [] and not null; the saved object below is
    // made the same way.
    nlohmann::json nodes = nlohmann::json::array();
    for (const CollectableResource* node : engine.GetScene().FindAll<CollectableResource>())
    {
        const glm::vec3 p = node->Node().Position();
        nodes.push_back(
            {{"name", node->Object().Name()}, {"x", p.x}, {"z", p.z}, {"amount", node->Amount()}});
    }
    state["nodes"] = nodes;
    nlohmann::json saved = nlohmann::json::object();
    // The visit stores each value under its own JSON type instead of as text.
    for (const auto& entry : engine.Store().SortedEntries())
        std::visit([&](const auto& v) { saved[entry.first] = v; }, entry.second);
    state["saved"] = saved;
    state["pendingSaves"] = engine.Store().PendingChanges();
    return state.dump();
}
