#pragma once
// The window's sound output while the sound bank is still being synthesised beside the loading game:
// until the real device arrives it keeps what the game asked for that lasts (the loops it started, the
// bus volumes, the pause) and drops one-shots; once attached, the device takes all of that over and every
// later call goes straight through. So the game never waits for its sounds before the first frame.

#include "platform/audio/AudioService.h"

#include <memory>
#include <string>
#include <unordered_map>

class DeferredAudioService final : public IAudioService
{
  public:
    // Hands over the real service (null: none could be opened, and the game stays silent).
    void Attach(std::unique_ptr<IAudioService> target);
    bool IsAttached() const { return m_Attached; }

    void PlayOneShot(std::string_view clip, AudioBus bus, float volume, float pitch) override;
    LoopHandle StartLoop(std::string_view clip, AudioBus bus, float volume, float pitch) override;
    void AdjustLoop(LoopHandle loop, float volume, float pitch) override;
    void StopLoop(LoopHandle loop) override;
    void SetBusVolume(AudioBus bus, float volume) override;
    float BusVolume(AudioBus bus) const override;
    void Pause() override;
    void Resume() override;
    bool IsPaused() const override;
    void AttachClock(const FrameClock& clock) override;

  private:
    struct PendingLoop
    {
        std::string Clip;
        AudioBus Bus;
        float Volume;
        float Pitch;
    };

    std::unique_ptr<IAudioService> m_Target;
    bool m_Attached = false;
    const FrameClock* m_Clock = nullptr;
    // Our handles stay the game's handles for good; after attaching they map to the device's.
    uint32_t m_NextId = 1;
    std::unordered_map<uint32_t, PendingLoop> m_Pending;
    std::unordered_map<uint32_t, LoopHandle> m_Mapped;
    float m_BusVolume[static_cast<int>(AudioBus::Count)] = {1.0f, 1.0f};
    bool m_Paused = false;
};
