#pragma once
// Desktop analytics: design events wait in a local SQLite queue, each committed as it is sent, so a crash
// loses none. Nothing is sent over the network; the queue keeps at most a fixed number of events (the
// oldest go first, and the file counts how many went), and Export writes it out as JSON lines.

#include "platform/services/AnalyticsService.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class DesktopAnalytics final : public IAnalyticsService
{
  public:
    // About 75 hours of mining at the game's rate of events.
    static constexpr size_t MAX_QUEUED_EVENTS = 10000;

    // An empty path keeps the queue in memory (tests, tools). The file is opened at Initialize.
    explicit DesktopAnalytics(std::filesystem::path file = {}, size_t maxQueued = MAX_QUEUED_EVENTS);
    ~DesktopAnalytics() override;

    // Opens the queue once and writes the events sent before it; later calls do nothing.
    void Initialize() override;
    bool IsInitialized() const override { return m_Initialized; }
    // Before Initialize the event waits in memory. Past the limit the oldest event is dropped (one warning
    // naming the file, the first time in a run).
    void SendDesignEvent(const std::string& eventName) override;

    // Oldest first: the events in the queue file, then any not written yet.
    std::vector<std::string> QueuedEventNames() const;
    size_t QueuedCount() const;
    // Events dropped to keep the queue within its limit, over the life of the queue file.
    uint64_t DroppedCount() const { return m_SavedDrops + m_UnsavedDrops; }
    size_t MaxQueued() const { return m_MaxQueued; }
    const std::string& SessionId() const { return m_SessionId; }
    // Where Initialize set a damaged queue file aside; empty when it did not.
    const std::filesystem::path& CorruptFileMovedTo() const { return m_CorruptFileMovedTo; }

    // Writes the queue, oldest first, to `file` as JSON lines, one event per line:
    //   {"time":"2024-05-01T12:30:00.250Z","session":"0f3c...","name":"Mining:IRON:Collected"}
    // The queue stays as it is. Returns the number of events written; throws std::runtime_error (one line
    // naming the file) when the file cannot be written, leaving no partial file behind.
    size_t Export(const std::filesystem::path& file) const;

  private:
    struct Queue;
    struct PendingEvent
    {
        std::string Time;
        std::string Name;
        std::string Session;
    };

    void OpenQueue();
    void WritePending();
    // On failure `error` says what SQLite answered.
    bool WriteEvent(const PendingEvent& event, std::string& error);
    void WarnFull();
    std::vector<PendingEvent> AllEvents() const;

    std::filesystem::path m_File;
    std::filesystem::path m_CorruptFileMovedTo;
    std::string m_SessionId;
    size_t m_MaxQueued;
    bool m_Initialized = false;
    bool m_WriteFailing = false;
    bool m_WarnedFull = false;
    size_t m_StoredRows = 0;     // rows in the queue file
    uint64_t m_SavedDrops = 0;   // dropped, as counted in the file
    uint64_t m_UnsavedDrops = 0; // dropped from memory, not yet counted in the file
    std::vector<PendingEvent> m_Pending;
    std::unique_ptr<Queue> m_Queue;
};
