#pragma once
// The engine: one game clock, one random source, the input, the saved state, the outside services and
// the one loaded scene, driven frame by frame.
//
// A frame: apply input → zero or more 50 Hz fixed steps (FixedUpdate handlers, then the physics step with
// its trigger callbacks) → Update handlers → routines → LateUpdate handlers → end of frame (deferred
// destruction) → the flush the frame asked for, if any → the autosave, when due → the caller draws.

#include "platform/core/Event.h"
#include "platform/core/FrameClock.h"
#include "platform/core/Handle.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AssetLibrary;
class IAnalyticsService;
class IAudioService;
class IHaptics;
class ILocalNotifications;
class IPublishingFacade;
class ISocialSdk;
class PreferenceStore;
class Scene;

// What the engine talks to outside the game. Anything left empty gets its desktop version in memory.
struct EngineServices
{
    // Out of line, so that users of this header need not see every service type.
    EngineServices();
    ~EngineServices();
    EngineServices(EngineServices&&) noexcept;
    EngineServices& operator=(EngineServices&&) noexcept;

    std::unique_ptr<PreferenceStore> Store;
    std::unique_ptr<IAnalyticsService> Analytics;
    std::unique_ptr<IHaptics> Haptics;
    std::unique_ptr<ISocialSdk> SocialSdk;
    std::unique_ptr<ILocalNotifications> Notifications;
    std::unique_ptr<IPublishingFacade> Publishing;
    // Headless: the silent service that records what was played.
    std::unique_ptr<IAudioService> Audio;
};

class Engine
{
  public:
    // A frame never advances the clock by more than this, so a stall does not become a jump.
    static constexpr float MAX_FRAME_TIME = 0.1f;
    // The physics step, 50 Hz, as the clock counts it (FrameClock::FixedDeltaTime hands out the float).
    static constexpr double FIXED_STEP_SECONDS = 0.02;
    // Pending saved values are written at least this often during play.
    static constexpr float AUTO_FLUSH_SECONDS = 5.0f;

    explicit Engine(EngineServices services = {}, uint32_t seed = 0);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    Scene& GetScene() { return *m_Scene; }
    HandleTable& Handles() { return m_Handles; }
    const FrameClock& Clock() const { return m_Clock; }
    Input& GetInput() { return m_Input; }
    Random& GetRandom() { return m_Random; }
    AssetLibrary& Assets() { return *m_Assets; }
    PreferenceStore& Store() { return *m_Services.Store; }
    IAnalyticsService& Analytics() { return *m_Services.Analytics; }
    IHaptics& Haptics() { return *m_Services.Haptics; }
    ISocialSdk& SocialSdk() { return *m_Services.SocialSdk; }
    ILocalNotifications& Notifications() { return *m_Services.Notifications; }
    IPublishingFacade& Publishing() { return *m_Services.Publishing; }
    IAudioService& Audio() { return *m_Services.Audio; }

    // Screen size in pixels (the window's drawable size; headless, the default window's).
    glm::vec2 ScreenSize() const { return m_ScreenSize; }
    void SetScreenSize(glm::vec2 size) { m_ScreenSize = size; }

    // Hooks run once per launch, after the first scene has loaded (before any Start). Each is handed
    // this engine: there is no process-wide one, so two engines in one process stay apart.
    using LoadHook = std::function<void(Engine&)>;
    void AddLoadHook(LoadHook hook) { m_LoadHooks.push_back(std::move(hook)); }

    // Loads a scene from a file or from parsed data, replacing the current one (objects kept across
    // loads stay). Throws SceneLoadError, with nothing of the new scene left running, on bad data.
    void LoadScene(const std::filesystem::path& file);
    void LoadScene(const nlohmann::json& data, const std::string& fileName);

    // One frame of `deltaTime` seconds (headless runs pass exactly 1.0 / 60). A paused engine only takes the
    // input in: no game time passes, and no fixed step, handler, routine or timer runs. In the player's
    // pause (SetGamePaused) the frame also raises PausedFrame and keeps the save's few-second writes.
    void Frame(double deltaTime);
    // The application went to the background (true) or came back (false): components hear of it, the
    // sound is held (and comes back where it was), and the save is written on the way out. Repeating the
    // current state does nothing.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }
    // The player's pause: game time, fixed steps, routines and every per-frame handler stop, and the sound
    // is held, but frames still take input and raise PausedFrame, so the pause menu's buttons work.
    // It takes effect from the next frame; resuming goes on exactly where the game stopped.
    void SetGamePaused(bool paused);
    bool IsGamePaused() const { return m_GamePaused; }
    // Game time plus the time spent in the player's pause: the clock input scripts and recordings keep, so
    // that a paused game can still be driven (and replayed) through its menu. Equal to game time until the
    // first pause.
    double SessionTime() const { return m_Clock.Time() + m_GamePausedSeconds; }
    // Raised once in every frame of a player's pause, after the input is taken in.
    Event<>& PausedFrame() { return m_PausedFrame; }
    // Whether a frame's work (or a scene load) is under way: what a component writes then may be gathered
    // and written once, when FrameWorkEnding is raised.
    bool InFrameWork() const { return m_InFrameWork > 0; }
    // Raised at the end of every frame's work (after the late handlers and the frame's destruction), before
    // the flush the frame asked for, and at the end of a scene load.
    Event<>& FrameWorkEnding() { return m_FrameWorkEnding; }

    // How much larger than authored every text label is drawn (the text size setting).
    float TextScale() const { return m_TextScale; }
    void SetTextScale(float scale) { m_TextScale = scale > 0.0f ? scale : 1.0f; }
    // A clean end of the run: saves everything pending.
    void Quit();

  private:
    void StartScene();
    void RunLoadHooks();
    void FixedSteps(double frameTime);
    void AutoFlush(double frameTime);
    void HoldSound();
    class FrameWork;

    HandleTable m_Handles; // first: it outlives everything that holds a handle
    EngineServices m_Services;
    std::unique_ptr<AssetLibrary> m_Assets;
    std::unique_ptr<Scene> m_Scene;
    FrameClock m_Clock;
    Input m_Input;
    Random m_Random;
    glm::vec2 m_ScreenSize{540.0f, 960.0f};
    std::vector<LoadHook> m_LoadHooks;
    bool m_LoadHooksRan = false;
    bool m_Paused = false;
    bool m_GamePaused = false;
    float m_TextScale = 1.0f;
    Event<> m_PausedFrame;
    Event<> m_FrameWorkEnding;
    int m_InFrameWork = 0;
    double m_FixedAccumulator = 0.0;
    double m_SinceFlush = 0.0;
    double m_GamePausedSeconds = 0.0;
};
