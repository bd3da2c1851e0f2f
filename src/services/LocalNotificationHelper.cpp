/*
 * Replaces the pending reminders with three new ones, set one, two and three times 24 hours after
 * the present. SetDailyReminders cancels what is still scheduled, then hands each time to
 * SendNotification, which moves it out of the quiet hours, logs it and, if sending is switched on,
 * registers the channel and schedules. Both switches and the clock come from the
 * NotificationSettings of the engine's scene. Quiet hours are judged by the local time of day.
 */
#include "services/LocalNotificationHelper.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/services/LocalNotifications.h"

#include <fmt/format.h>

#include <ctime>

namespace
{
// Looked up by the numeric NotificationID without a range check, so the entries must keep the
// enum's order and cover every id.
constexpr const char* ID_NAMES[] = {"D1", "D2", "D3"};
constexpr std::chrono::hours ONE_DAY{24};

std::tm LocalTime(LocalNotificationHelper::TimePoint time)
{
    std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // localtime_r fills the caller's own struct, so no result is shared between calls or threads
    // as with localtime.
    localtime_r(&t, &local);
    return local;
}

// The local time of day of `time`, with its fraction of a second: rounded down to whole seconds, a launch at
// 23:10:00.6 would be moved to 08:00:00.6, and 08:00:00.4 would count as inside the quiet hours.
LocalNotificationHelper::TimePoint::duration TimeOfDay(LocalNotificationHelper::TimePoint time)
{
    const std::tm local = LocalTime(time);
    const auto fraction = time - std::chrono::floor<std::chrono::seconds>(time);
    return std::chrono::seconds(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) + fraction;
}

std::string Clock(std::chrono::seconds s)
{
    // Hours are not wrapped at a day: 79200 s gives 22:00:00 and 86400 s gives 24:00:00.
    long total = static_cast<long>(s.count());
    return fmt::format("{:02d}:{:02d}:{:02d}", total / 3600, (total / 60) % 60, total % 60);
}

NotificationChannel DefaultChannel()
{
    NotificationChannel channel;
    channel.Id = LocalNotificationHelper::CHANNEL_ID;
    channel.Name = "default";
    channel.Description = "default channel";
    channel.Importance = 3;
    channel.CanShowBadge = true;
    channel.EnableLights = true;
    channel.EnableVibration = true;
    channel.LockScreenVisibility = 1;
    channel.CanBypassDnd = false;
    return channel;
}
} // namespace

std::string LocalNotificationHelper::DateTimeText(TimePoint time)
{
    std::tm local = LocalTime(time);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The engine's scene lives as long as the engine, so its service is the engine's settings.
NotificationSettings& LocalNotificationHelper::Settings(Engine& engine)
{
    return engine.GetScene().Service<NotificationSettings>();
}

void LocalNotificationHelper::SetDailyReminders(Engine& engine)
{
    const std::function<TimePoint()>& now = Settings(engine).Now;
    // Cancelling comes first and does not look at the send switch: with sending off, the old
    // reminders go and none replace them.
    CancelAllScheduledNotifications(engine);
    SendNotification(engine, static_cast<int>(NotificationID::D1), now() + ONE_DAY, TITLE, TEXT);
    SendNotification(engine, static_cast<int>(NotificationID::D2), now() + 2 * ONE_DAY, TITLE, TEXT);
    SendNotification(engine, static_cast<int>(NotificationID::D3), now() + 3 * ONE_DAY, TITLE, TEXT);
}

void LocalNotificationHelper::CancelAllScheduledNotifications(Engine& engine)
{
    ILocalNotifications& service = engine.Notifications();
    for (NotificationID id : {NotificationID::D1, NotificationID::D2, NotificationID::D3})
        if (service.Status(static_cast<int>(id)) == NotificationStatus::Scheduled)
            CancelNotification(engine, static_cast<int>(id));
}

void LocalNotificationHelper::CancelNotification(Engine& engine, int id)
{
    engine.Notifications().Cancel(id);
}

LocalNotificationHelper::TimePoint LocalNotificationHelper::AdjustDNDDateTime(TimePoint dateTime,
                                                                              bool& isDNDAdjusted)
{
    const TimePoint::duration t = TimeOfDay(dateTime);
    // The window runs over midnight, so the bounds are joined with "or"; with "and" no time would
    // match. The flag is written on both paths and is true for 08:00:00 exactly, though that time
    // then moves by zero.
    isDNDAdjusted = t >= m_DNDStart || t <= m_DNDEnd;
    if (!isDNDAdjusted)
        return dateTime;
    bool morning = t < m_DNDStart; // the window wraps past midnight
    // Before midnight the shift is the rest of the day plus eight hours: 23:10 moves by 0:50 +
    // 8:00 = 8:50. After midnight only the gap to 08:00 is added: 03:20 moves by 4:40.
    const TimePoint::duration shift = morning ? m_DNDEnd - t : (m_Midnight - t) + m_DNDEnd;
    TimePoint adjusted = dateTime + shift; // 08:00:00 exactly
    Log::Debug(
        "Notification was trying to schedule to {}. It's within DND hours ({} - {}). Rescheduling it to {}",
        Clock(std::chrono::floor<std::chrono::seconds>(t)), Clock(m_DNDStart), Clock(m_DNDEnd),
        DateTimeText(adjusted));
    return adjusted;
}

void LocalNotificationHelper::SendNotification(Engine& engine, int id, TimePoint fireTime,
                                               const std::string& title, const std::string& text)
{
    bool adjusted = false;
    if (Settings(engine).QuietHours)
        fireTime = AdjustDNDDateTime(fireTime, adjusted);
    Log::Debug("[LocalNotificationHelper] Trying to Schedule notification {} on {}", ID_NAMES[id],
               DateTimeText(fireTime));
    if (!CanSendNotification(engine))
        return;
    Notification notification;
    notification.Title = title;
    notification.Text = text;
    notification.SmallIcon = ICON;
    notification.FireTime = fireTime;
    notification.ShouldAutoCancel = true;
    ILocalNotifications& service = engine.Notifications();
    service.RegisterChannel(DefaultChannel());
    service.Schedule(notification, CHANNEL_ID, id);
}
