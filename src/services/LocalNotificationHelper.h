#pragma once
// Three daily reminders, one, two and three days after the last launch. Every launch cancels the ones
// still pending and schedules a fresh set, so a player who comes back daily never sees them.
// Reminders that would fire in the night (22:00 to 08:00) are moved to 08:00.

#include <chrono>
#include <functional>
#include <string>

enum class NotificationID
{
    D1 = 0,
    D2 = 1,
    D3 = 2
};

class LocalNotificationHelper
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static constexpr const char* TITLE = "Your ship is broken!";
    static constexpr const char* TEXT = "Gather materials and repair it ship right away!";
    static constexpr const char* CHANNEL_ID = "default_id";
    static constexpr const char* ICON = "icon_0";

    static inline bool CanSendNotification = true;

    static void SetDailyReminders();
    static void StopSendingNotifications() { CanSendNotification = false; }
    static void ResumeSendingNotifications() { CanSendNotification = true; }
    static void CancelAllScheduledNotifications();

    // The wall clock the schedule is read from; tests set their own.
    static inline std::function<TimePoint()> Now = [] { return std::chrono::system_clock::now(); };
    // The local date and time as this platform shows it by default, e.g. "2026-12-24 03:20:07".
    static std::string DateTimeText(TimePoint time);
    // Moves a time inside the do-not-disturb hours to the next 08:00 (both bounds inside).
    static TimePoint AdjustDNDDateTime(TimePoint dateTime, bool& isDNDAdjusted);

private:
    static void SendNotification(int id, TimePoint fireTime, const std::string& title, const std::string& text);
    static void CancelNotification(int id);
    static bool IsNotificationEnabled() { return true; }

    static constexpr std::chrono::seconds m_DNDStart{22 * 3600};
    static constexpr std::chrono::seconds m_DNDEnd{8 * 3600};
    static constexpr std::chrono::seconds m_Midnight{24 * 3600};
};
