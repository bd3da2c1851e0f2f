#pragma once
// The game's sound output: one-shots and loop voices on two buses (effects, music), each bus with its
// own volume, and a pause that freezes every voice where it is until resume. Clips are named (see
// SoundNames.h); a name the bank does not know plays nothing.
//
// Calls come from the main thread only. What a call changes is heard from the next mixed buffer on;
// nothing here waits for the audio device.

#include <cstdint>
#include <string_view>

class FrameClock;

enum class AudioBus : uint8_t
{
    Effects,
    Music,
    Count
};

const char* ToString(AudioBus bus);

// Names one loop voice. A handle of a stopped (or stolen) loop is simply ignored by later calls.
struct LoopHandle
{
    uint32_t Id = 0;
    explicit operator bool() const { return Id != 0; }
    bool operator==(const LoopHandle&) const = default;
};

class IAudioService
{
  public:
    virtual ~IAudioService() = default;

    // Volume is a linear gain (1 = as made); pitch is a playback-rate factor (2 = an octave up).
    virtual void PlayOneShot(std::string_view clip, AudioBus bus, float volume = 1.0f,
                             float pitch = 1.0f) = 0;
    virtual LoopHandle StartLoop(std::string_view clip, AudioBus bus, float volume = 1.0f,
                                 float pitch = 1.0f) = 0;
    virtual void AdjustLoop(LoopHandle loop, float volume, float pitch) = 0;
    virtual void StopLoop(LoopHandle loop) = 0;

    virtual void SetBusVolume(AudioBus bus, float volume) = 0;
    virtual float BusVolume(AudioBus bus) const = 0;

    // Silences everything at once; Resume brings every voice back exactly where it was.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool IsPaused() const = 0;

    // The engine hands over its clock, so a service can say in which frame a sound was asked for.
    virtual void AttachClock(const FrameClock&) {}
};
