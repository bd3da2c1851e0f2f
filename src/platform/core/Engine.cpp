#include "platform/core/Engine.h"

#include "platform/audio/RecordingAudioService.h"
#include "platform/core/Log.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Fields.h"
#include "platform/data/JsonReader.h"
#include "platform/data/SceneLoader.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "platform/services/DesktopAnalytics.h"
#include "platform/services/DesktopHaptics.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/DesktopSocialSdk.h"
#include "platform/services/PublishingFacade.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace
{
void FillMissingServices(EngineServices& s)
{
    if (!s.Store)
        s.Store = PreferenceStore::InMemory();
    if (!s.Analytics)
        s.Analytics = std::make_unique<DesktopAnalytics>();
    if (!s.Haptics)
        s.Haptics = std::make_unique<DesktopHaptics>();
    if (!s.SocialSdk)
        s.SocialSdk = std::make_unique<DesktopSocialSdk>();
    if (!s.Notifications)
        s.Notifications = std::make_unique<DesktopNotifications>();
    if (!s.Publishing)
        s.Publishing = std::make_unique<NullPublishingFacade>();
    if (!s.Audio)
        s.Audio = std::make_unique<RecordingAudioService>();
}
} // namespace

EngineServices::EngineServices() = default;
EngineServices::~EngineServices() = default;
EngineServices::EngineServices(EngineServices&&) noexcept = default;
EngineServices& EngineServices::operator=(EngineServices&&) noexcept = default;

Engine::Engine(EngineServices services, uint32_t seed)
    : m_Services(std::move(services)), m_Assets(std::make_unique<AssetLibrary>(*this)), m_Random(seed)
{
    FillMissingServices(m_Services);
    m_Services.Audio->AttachClock(m_Clock);
    m_Scene = std::make_unique<Scene>(*this);
}

Engine::~Engine()
{
    m_Scene.reset(); // OnDisable/OnDestroy handlers may still write saved values
    m_Services.Store->Flush();
}

// A unit of the engine's work: flushes asked for inside it wait for its end (PreferenceStore::FlushHold),
// and FrameWorkEnding is raised just before, when it ends without an exception.
class Engine::FrameWork
{
  public:
    explicit FrameWork(Engine& engine) : m_Engine(engine), m_Hold(*engine.m_Services.Store)
    {
        ++m_Engine.m_InFrameWork;
    }
    ~FrameWork()
    {
        if (m_Engine.m_InFrameWork == 1 && std::uncaught_exceptions() == m_Exceptions)
            m_Engine.m_FrameWorkEnding.Raise();
        --m_Engine.m_InFrameWork;
    }
    FrameWork(const FrameWork&) = delete;
    FrameWork& operator=(const FrameWork&) = delete;

  private:
    Engine& m_Engine;
    PreferenceStore::FlushHold m_Hold; // released after the event: what it saves is flushed with the rest
    int m_Exceptions = std::uncaught_exceptions();
};

void Engine::LoadScene(const std::filesystem::path& file)
{
    nlohmann::json data = ReadJsonFile(file.string());
    LoadScene(data, file.string());
    FreeJson(data);
}

void Engine::LoadScene(const nlohmann::json& data, const std::string& fileName)
{
    // The creation handlers of a new scene are one unit of work too (see Frame).
    FrameWork work(*this);
    LoadedScene loaded;
    try
    {
        loaded = BuildScene(*m_Scene, *m_Assets, data, fileName);
    }
    catch (...)
    {
        m_Scene->DiscardUnbuilt();
        throw;
    }
    try
    {
        m_Scene->StageInstall();
    }
    catch (const ResolutionError& e)
    {
        m_Scene->DiscardUnbuilt(); // the running scene goes on as it was
        throw SceneLoadError(fileName, "", e.what());
    }
    catch (...)
    {
        m_Scene->DiscardUnbuilt();
        throw;
    }
    m_Scene->Unload();
    m_Scene->CommitInstall();
    m_Scene->BringToLife(loaded.Roots);
    m_Scene->BringToLife(loaded.Templates); // templates stay asleep, but count as built
    RunLoadHooks();
}

void Engine::RunLoadHooks()
{
    if (m_LoadHooksRan)
        return;
    m_LoadHooksRan = true;
    for (auto& hook : m_LoadHooks)
        hook(*this);
}

void Engine::FixedSteps(double frameTime)
{
    const float step = m_Clock.m_FixedDeltaTime;
    m_FixedAccumulator += frameTime;
    // A small tolerance keeps 50 Hz steps on 60 Hz frames from drifting by rounding.
    while (m_FixedAccumulator + 1e-6 >= FIXED_STEP_SECONDS)
    {
        m_FixedAccumulator -= FIXED_STEP_SECONDS;
        m_Clock.m_InFixedStep = true;
        m_Scene->FixedStep(step);
        m_Clock.m_InFixedStep = false;
    }
}

void Engine::Frame(double deltaTime)
{
    if (m_Paused)
    {
        m_Input.BeginFrame(); // what happened in the background is not replayed on resume
        return;
    }
    // The sum takes the exact frame time: a float 1/60 is 1/60 + 9e-10, and that error alone would put the
    // clock 0.1 ms off per 100,000 frames.
    const double frameTime = std::isnan(deltaTime) ? 0.0 : std::clamp(deltaTime, 0.0, double(MAX_FRAME_TIME));
    if (m_GamePaused)
    {
        m_GamePausedSeconds += frameTime;
        {
            FrameWork work(*this);
            m_Input.BeginFrame();
            m_PausedFrame.Raise();
            m_Scene->EndFrame(); // what the menu's buttons destroyed goes, as in any frame
        }
        AutoFlush(frameTime); // settings changed in the menu must survive a kill as well as play does
        return;
    }
    m_Clock.m_DeltaTime = static_cast<float>(frameTime);
    m_Clock.m_Time += frameTime;
    ++m_Clock.m_FrameCount;
    m_Scene->Routines().SetClock(m_Clock.m_FrameCount, m_Clock.m_Time);
    {
        // A flush asked for by the frame's work (a step of the tutorial finished inside a mining hit) runs
        // once the work is done, still in this frame, so the file only ever holds a state a frame ended with.
        FrameWork work(*this);
        m_Input.BeginFrame();
        FixedSteps(frameTime);
        m_Scene->UpdatePhase();
        m_Scene->RoutinePhase();
        m_Scene->LatePhase();
        m_Scene->EndFrame();
        m_Services.SocialSdk->Update();
    }
    AutoFlush(frameTime);
}

void Engine::AutoFlush(double frameTime)
{
    m_SinceFlush += frameTime;
    if (m_SinceFlush + 1e-6 < AUTO_FLUSH_SECONDS) // 300 frames of 1/60 are 5 s, not a hair under
        return;
    m_SinceFlush = 0.0;
    if (m_Services.Store->PendingChanges() > 0)
        m_Services.Store->Flush();
}

void Engine::SetPaused(bool paused)
{
    if (paused == m_Paused)
        return;
    m_Paused = paused;
    m_Scene->NotifyPause(paused);
    HoldSound();
    if (paused)
        m_Services.Store->Flush();
}

void Engine::SetGamePaused(bool paused)
{
    if (paused == m_GamePaused)
        return;
    m_GamePaused = paused;
    HoldSound();
    if (paused)
        m_Services.Store->Flush(); // a player who pauses may well close the game next
}

// Either pause holds the sound; it comes back only when neither does.
void Engine::HoldSound()
{
    const bool hold = m_Paused || m_GamePaused;
    if (hold && !m_Services.Audio->IsPaused())
        m_Services.Audio->Pause();
    else if (!hold && m_Services.Audio->IsPaused())
        m_Services.Audio->Resume();
}

void Engine::Quit()
{
    m_Services.Store->Flush();
}
