#pragma once
// The shipped level over a save file in a scratch folder, launched as the game launches it (load hooks
// included), with services the menu tests read: the recording audio service, the desktop vibration
// counter and reminders kept in memory with their fire times. Taps go through the real pointer input.

#include "../resources/EconomyTestSupport.h"

#include "game/GameTypes.h"
#include "platform/audio/RecordingAudioService.h"
#include "platform/core/Engine.h"
#include "platform/data/AssetLibrary.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/DesktopHaptics.h"
#include "platform/services/LocalNotifications.h"
#include "platform/ui/Canvas.h"
#include "services/LocalNotificationHelper.h"
#include "services/StartupHooks.h"

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

class MemoryNotifications final : public ILocalNotifications
{
  public:
    void RegisterChannel(const NotificationChannel&) override {}
    void Schedule(const Notification& notification, const std::string&, int id) override
    {
        Pending[id] = notification;
    }
    void Cancel(int id) override { Pending.erase(id); }
    NotificationStatus Status(int id) const override
    {
        return Pending.count(id) ? NotificationStatus::Scheduled : NotificationStatus::Unknown;
    }
    std::map<int, Notification> Pending;
};

class MenuGame
{
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    // A launch over `saveFile` (none: an in-memory save); `now` is the wall clock the reminders read.
    explicit MenuGame(const std::filesystem::path& saveFile = {}, std::function<TimePoint()> now = {})
    {
        RegisterGameTypes();
        EngineServices s;
        s.Store = saveFile.empty() ? PreferenceStore::InMemory() : PreferenceStore::Open(saveFile);
        auto haptics = std::make_unique<DesktopHaptics>();
        Haptics = haptics.get();
        s.Haptics = std::move(haptics);
        auto notifications = std::make_unique<MemoryNotifications>();
        Notifications = notifications.get();
        s.Notifications = std::move(notifications);
        Engine = std::make_unique<::Engine>(std::move(s), 7);
        if (now)
            LocalNotificationHelper::Settings(*Engine).Now = std::move(now);
        AddGameLoadHooks(*Engine);
        const std::filesystem::path assets = STARWRECK_ASSET_DIR;
        Engine->Assets().LoadDirectory(assets / "data");
        Engine->LoadScene(assets / "scenes" / "level.json");
        Frames(2);
    }

    SceneObject& Object(const std::string& name)
    {
        if (SceneObject* o = FindAny(Engine->GetScene(), name))
            return *o;
        throw std::runtime_error("the level has no object named " + name);
    }
    template <class T> T& Get(const std::string& name) { return *Object(name).GetComponent<T>(); }
    RecordingAudioService& Audio() { return dynamic_cast<RecordingAudioService&>(Engine->Audio()); }
    void Frames(int count) { RunFrames(*Engine, count); }

    // A press and a release on the middle of an object of the screen-space canvas, one frame each.
    void Tap(const std::string& name)
    {
        const SceneObject& target = Object(name);
        const Canvas* canvas = Canvas::Find(target);
        if (!canvas)
            throw std::runtime_error(name + " is not on a canvas");
        const glm::vec3 local = canvas->Node().InverseTransformPoint(target.Node().Position());
        const glm::vec2 screen = canvas->CanvasToScreenPoint({local.x, local.y});
        Engine->GetInput().QueuePress(screen);
        Frames(1);
        Engine->GetInput().QueueRelease(screen);
        Frames(1);
    }

    DesktopHaptics* Haptics = nullptr;
    MemoryNotifications* Notifications = nullptr;
    std::unique_ptr<::Engine> Engine;
};

// A scratch folder removed with the test.
class ScratchDir
{
  public:
    ScratchDir()
        : m_Path(std::filesystem::temp_directory_path() /
                 ("starwreck-menu-" + std::to_string(std::random_device{}())))
    {
        std::filesystem::create_directories(m_Path);
    }
    ~ScratchDir() { std::filesystem::remove_all(m_Path); }
    const std::filesystem::path& Path() const { return m_Path; }

  private:
    std::filesystem::path m_Path;
};
