#pragma once
// Notifications the OS shows at a set time, even while the game is closed.

#include <chrono>
#include <string>

enum class NotificationStatus
{
    Unknown = 0,
    Scheduled = 1,
    Delivered = 2
};

struct NotificationChannel
{
    std::string Id, Name, Description;
    int Importance = 3;
    bool CanShowBadge = true, EnableLights = true, EnableVibration = true, CanBypassDnd = false;
    int LockScreenVisibility = 1;
};

struct Notification
{
    std::string Title, Text, SmallIcon;
    std::chrono::system_clock::time_point FireTime;
    bool ShouldAutoCancel = false;
};

class ILocalNotifications
{
  public:
    virtual ~ILocalNotifications() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Replaces any notification with that id. Refused when the channel was never registered.
    virtual void Schedule(const Notification& notification, const std::string& channelId, int id) = 0;
    // Removes a pending or delivered notification.
    virtual void Cancel(int id) = 0;
    virtual NotificationStatus Status(int id) const = 0;
};
