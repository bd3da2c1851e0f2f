#pragma once
// Desktop stand-in for the OS notification service. Channels and the schedule live in SQLite; opening the
// service plays "the next launch": every scheduled notification whose time has passed counts as delivered.

#include "platform/services/LocalNotifications.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class DesktopNotifications final : public ILocalNotifications
{
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // An empty path keeps everything in memory (tests, tools).
    explicit DesktopNotifications(
        std::filesystem::path file = {}, Clock now = [] { return std::chrono::system_clock::now(); });
    ~DesktopNotifications() override;

    void RegisterChannel(const NotificationChannel& channel) override;
    void Schedule(const Notification& notification, const std::string& channelId, int id) override;
    void Cancel(int id) override;
    NotificationStatus Status(int id) const override;

    // Ids still waiting to fire, ascending.
    std::vector<int> PendingIds() const;
    // Where a damaged file was set aside at construction; empty when none was.
    const std::filesystem::path& CorruptFileMovedTo() const { return m_CorruptFileMovedTo; }

  private:
    struct Database;

    void OpenDatabase(const std::filesystem::path& file);
    void DeliverDue();
    bool HasChannel(const std::string& channelId) const;

    Clock m_Now;
    std::filesystem::path m_CorruptFileMovedTo;
    std::unique_ptr<Database> m_Db;
};
