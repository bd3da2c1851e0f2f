#pragma once
// Three daily reminders, one, two and three days after the last launch. Every launch cancels the ones
// still pending and schedules a fresh set, so a player who comes back daily never sees them.
// Reminders that would fire in the night (22:00 to 08:00) are moved to 08:00.

#include <chrono>
#include <functional>
#include <string>

class Engine;

enum class NotificationID
{
    D1 = 0,
    D2 = 1,
    D3 = 2
};

// The reminder switch and clock of one engine. Every engine (every launch) starts with a fresh one;
// nothing of it is saved.
struct NotificationSettings
{
    using TimePoint = std::chrono::system_clock::time_point;

    bool CanSendNotification = true;
    // Off, reminders keep their times even inside the do-not-disturb hours.
    bool QuietHours = true;
    // The wall clock the schedule is read from; tests set their own.
    std::function<TimePoint()> Now = [] { return std::chrono::system_clock::now(); };
};

class LocalNotificationHelper
{
  public:
    using TimePoint = NotificationSettings::TimePoint;

    static constexpr const char* TITLE = "Your ship is broken!";
    static constexpr const char* TEXT = "Gather materials and repair it ship right away!";
    static constexpr const char* CHANNEL_ID = "default_id";
    static constexpr const char* ICON = "icon_0";

    // The engine's settings, made on first use.
    static NotificationSettings& Settings(Engine& engine);
    static bool CanSendNotification(Engine& engine) { return Settings(engine).CanSendNotification; }

    static void SetDailyReminders(Engine& engine);
    static void StopSendingNotifications(Engine& engine) { Settings(engine).CanSendNotification = false; }
    static void ResumeSendingNotifications(Engine& engine) { Settings(engine).CanSendNotification = true; }
    static void CancelAllScheduledNotifications(Engine& engine);
    // The local date and time as this platform shows it by default, e.g. "2026-12-24 03:20:07".
    static std::string DateTimeText(TimePoint time);
    // Moves a time inside the do-not-disturb hours to the next 08:00 (both bounds inside).
    static TimePoint AdjustDNDDateTime(TimePoint dateTime, bool& isDNDAdjusted);

  private:
    static void SendNotification(Engine& engine, int id, TimePoint fireTime, const std::string& title,
                                 const std::string& text);
    static void CancelNotification(Engine& engine, int id);
    static bool IsNotificationEnabled() { return true; }

    static constexpr std::chrono::seconds m_DNDStart{22 * 3600};
    static constexpr std::chrono::seconds m_DNDEnd{8 * 3600};
    static constexpr std::chrono::seconds m_Midnight{24 * 3600};
};
