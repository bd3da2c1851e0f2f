#include "app/GameSession.h"

#include "foundation/SaveKeys.h"
#include "game/GameTypes.h"
#include "platform/audio/AudioService.h"
#include "platform/data/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneNode.h"
#include "platform/services/DesktopAnalytics.h"
#include "platform/services/DesktopNotifications.h"
#include "player/Player.h"
#include "services/StartupHooks.h"

#include <cstdlib>
#include <cmath>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace
{
constexpr const char* SAVE_FILE = "save.sqlite";
constexpr const char* ANALYTICS_FILE = "analytics.sqlite";
constexpr const char* NOTIFICATIONS_FILE = "notifications.sqlite";
constexpr const char* LOG_FILE = "starwreck.log";

// --fresh never destroys progress: the old save moves aside, with its journal files.
void SetSaveAside(const fs::path& save)
{
    const fs::path movedTo = PreferenceStore::SetAside(save, "before-fresh");
    if (!movedTo.empty())
        Log::Warning("Starting fresh: the old save was kept as {}", movedTo.string());
}

void PrepareSaveDir(const fs::path& dir)
{
    std::error_code error;
    fs::create_directories(dir, error);
    if (!fs::is_directory(dir, error))
        throw std::runtime_error("cannot create the save folder " + dir.string());
}

EngineServices MakeServices(const fs::path& dir)
{
    EngineServices services;
    services.Store = PreferenceStore::Open(dir / SAVE_FILE);
    services.Store->SetNonNegativeKeys(SaveKeys::IsNeverNegative);
    if (services.Store->RecoveredFromCorruptFile())
        Log::Warning("Your save could not be read. It was kept as {} and a new game starts.",
                     services.Store->CorruptFileMovedTo().string());
    services.Analytics = std::make_unique<DesktopAnalytics>(dir / ANALYTICS_FILE);
    services.Notifications = std::make_unique<DesktopNotifications>(dir / NOTIFICATIONS_FILE);
    return services;
}

uint32_t ChooseSeed(const GameOptions& options)
{
    return options.Seed ? *options.Seed : std::random_device{}() & 0x7fffffffu;
}
} // namespace

fs::path GameSession::DefaultSaveDir()
{
    fs::path base;
    if (const char* data = std::getenv("XDG_DATA_HOME"))
        base = data;
    else if (const char* home = std::getenv("HOME"))
        base = fs::path(home) / ".local" / "share";
    else
        return fs::current_path() / "save";
    fs::path dir = base / ORGANISATION / APPLICATION;
    std::error_code error;
    fs::create_directories(dir, error);
    return dir;
}

fs::path GameSession::AssetDir()
{
    if (const char* overridden = std::getenv("STARWRECK_ASSETS"))
        return overridden;
    return STARWRECK_ASSET_DIR;
}

GameSession::GameSession(const GameOptions& options, std::unique_ptr<IAudioService> audio)
{
    const fs::path dir = options.SaveDir.empty() ? DefaultSaveDir() : options.SaveDir;
    PrepareSaveDir(dir);
    if (!Log::AttachFile(dir / LOG_FILE))
        Log::Warning("Cannot write the log file {}; logging to the console only", (dir / LOG_FILE).string());
    if (options.Fresh)
        SetSaveAside(dir / SAVE_FILE);
    if (!options.InputFile.empty())
        m_Script = InputScript::Load(options.InputFile);

    RegisterGameTypes();
    const uint32_t seed = ChooseSeed(options);
    EngineServices services = MakeServices(dir);
    services.Audio = std::move(audio);
    m_Analytics = static_cast<DesktopAnalytics*>(services.Analytics.get());
    m_ExportAnalytics = options.ExportAnalytics;
    m_Engine = std::make_unique<Engine>(std::move(services), seed);
    AddGameLoadHooks(*m_Engine);
    const fs::path assets = AssetDir();
    m_Engine->Assets().LoadDirectory(assets / "data");
    m_Engine->LoadScene(options.Scene.empty() ? assets / "scenes" / "level.json" : options.Scene);
    if (!options.Seed)
        Log::Debug("Random seed {} (pass --seed {} to repeat this run)", seed, seed);
}

GameSession::~GameSession()
{
    m_Engine.reset();
    Log::DetachFile();
}

uint64_t GameSession::HeadlessFrameCount(std::optional<int> frames, double scriptDuration)
{
    if (frames)
        return static_cast<uint64_t>(*frames);
    // At most 10^9 s (InputScript), so the count fits with room to spare. Counted in frames, not divided by
    // the inexact 1/60, so that 10 s are 600 frames and not 601.
    if (scriptDuration > 0.0)
        return static_cast<uint64_t>(
            std::ceil((scriptDuration + SCRIPT_SETTLE_SECONDS) * HEADLESS_FRAMES_PER_SECOND - 1e-6));
    return DEFAULT_HEADLESS_FRAMES;
}

void GameSession::Frame(double deltaTime)
{
    if (m_Script)
        m_Script->Feed(m_Engine->Clock().Time() + deltaTime, m_Engine->GetInput());
    m_Engine->Frame(deltaTime);
}

void GameSession::LogPlayerPosition() const
{
    const Player* player = m_Engine->GetScene().FindFirstActive<Player>();
    if (!player)
        return;
    const glm::vec3 p = player->Node().Position();
    Log::Debug("Player position ({:.2f}, {:.2f}, {:.2f}) after {:.2f} s", p.x, p.y, p.z, m_Engine->Clock().Time());
}

void GameSession::Quit()
{
    m_Engine->Quit();
    if (!m_ExportAnalytics.empty())
    {
        const size_t count = m_Analytics->Export(m_ExportAnalytics);
        Log::Debug("Exported {} analytics events to {}", count, m_ExportAnalytics.string());
    }
}
