#pragma once
// The silent audio service of headless runs: nothing is heard, every call is written down (clip,
// bus, volume, pitch, and the engine frame it came in), and the loops that would be sounding are
// tracked, so tests can read what the game played. It keeps the newest MAX_CALLS calls and counts
// the ones it let go, so a long headless run does not grow without bound.

#include "platform/audio/AudioService.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

struct AudioCall
{
    enum class Kind : uint8_t
    {
        OneShot,
        StartLoop,
        AdjustLoop,
        StopLoop
    };
    Kind What = Kind::OneShot;
    std::string Clip; // for adjust and stop: the loop's clip
    AudioBus Bus = AudioBus::Effects;
    float Volume = 1.0f;
    float Pitch = 1.0f;
    uint64_t Frame = 0;
    LoopHandle Loop;
};

class RecordingAudioService final : public IAudioService
{
  public:
    static constexpr size_t MAX_CALLS = 10000;

    void PlayOneShot(std::string_view clip, AudioBus bus, float volume, float pitch) override;
    LoopHandle StartLoop(std::string_view clip, AudioBus bus, float volume, float pitch) override;
    void AdjustLoop(LoopHandle loop, float volume, float pitch) override;
    void StopLoop(LoopHandle loop) override;
    void SetBusVolume(AudioBus bus, float volume) override;
    float BusVolume(AudioBus bus) const override { return m_BusVolume[static_cast<size_t>(bus)]; }
    void Pause() override { m_Paused = true; }
    void Resume() override { m_Paused = false; }
    bool IsPaused() const override { return m_Paused; }
    void AttachClock(const FrameClock& clock) override { m_Clock = &clock; }

    const std::deque<AudioCall>& Calls() const { return m_Calls; }
    uint64_t DroppedCalls() const { return m_Dropped; }
    // One-shots of a clip played so far (of the calls kept).
    std::vector<AudioCall> OneShots(std::string_view clip) const;
    // The loop of a clip sounding now, as last started or adjusted; null when none is.
    const AudioCall* SoundingLoop(std::string_view clip) const;
    void Clear() { m_Calls.clear(); }

  private:
    void Record(AudioCall call);
    uint64_t Frame() const;

    const FrameClock* m_Clock = nullptr;
    std::deque<AudioCall> m_Calls;
    uint64_t m_Dropped = 0;
    std::map<uint32_t, AudioCall> m_Loops; // sounding, by handle
    uint32_t m_NextLoopId = 0;
    float m_BusVolume[static_cast<size_t>(AudioBus::Count)] = {1.0f, 1.0f};
    bool m_Paused = false;
};
