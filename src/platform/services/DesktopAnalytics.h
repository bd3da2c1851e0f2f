#pragma once
// Desktop analytics: design events wait in a local SQLite queue, each committed as it is sent, so a crash
// loses none. Nothing is sent over the network.

#include "platform/services/AnalyticsService.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class DesktopAnalytics final : public IAnalyticsService
{
  public:
    // An empty path keeps the queue in memory (tests, tools). The file is opened at Initialize.
    explicit DesktopAnalytics(std::filesystem::path file = {});
    ~DesktopAnalytics() override;

    // Opens the queue once and writes the events sent before it; later calls do nothing.
    void Initialize() override;
    bool IsInitialized() const override { return m_Initialized; }
    // Before Initialize the event waits in memory.
    void SendDesignEvent(const std::string& eventName) override;

    // Oldest first: the events in the queue file, then any not written yet.
    std::vector<std::string> QueuedEventNames() const;
    size_t QueuedCount() const;
    const std::string& SessionId() const { return m_SessionId; }
    // Where Initialize set a damaged queue file aside; empty when it did not.
    const std::filesystem::path& CorruptFileMovedTo() const { return m_CorruptFileMovedTo; }

  private:
    struct Queue;
    struct PendingEvent
    {
        std::string Time;
        std::string Name;
    };

    void OpenQueue();
    void WritePending();

    std::filesystem::path m_File;
    std::filesystem::path m_CorruptFileMovedTo;
    std::string m_SessionId;
    bool m_Initialized = false;
    bool m_WriteFailing = false;
    std::vector<PendingEvent> m_Pending;
    std::unique_ptr<Queue> m_Queue;
};
