#pragma once
// The mixer behind a real audio device. The main thread queues commands (play, loop, adjust, stop,
// bus volume, pause, resume); the device's callback thread drains them at the start of each Render
// and mixes the bank's clips into the buffer.
//
// Promises of Render, which runs on the device's thread: it allocates nothing, takes no lock and does
// not wait; its cost grows with the voices sounding, never with the game. At most VOICE_COUNT voices
// sound at once: a new sound with no voice free takes the one of the quietest one-shot (the oldest of
// equals), and only when every voice is a loop, the quietest loop. Gains move to their targets over
// one buffer, so volume changes and stops do not click. Its output passes a soft limiter and never
// reaches ±1. Paused, it writes silence and every voice keeps its place, so resume goes on exactly
// where pause stopped.
//
// Commands that find the queue full are dropped and counted (DroppedCommands).

#include "platform/audio/AudioService.h"

#include <array>
#include <atomic>
#include <cstdint>

class SoundBank;

class Mixer
{
  public:
    static constexpr int VOICE_COUNT = 24;
    static constexpr uint32_t QUEUE_SIZE = 512; // a power of two
    // Below this the limiter leaves the signal alone.
    static constexpr float LIMITER_KNEE = 0.75f;

    // The bank must outlive the mixer.
    explicit Mixer(const SoundBank& bank);

    // Main thread. A clip index outside the bank plays nothing.
    void Play(int clip, AudioBus bus, float volume, float pitch);
    LoopHandle StartLoop(int clip, AudioBus bus, float volume, float pitch);
    void AdjustLoop(LoopHandle loop, float volume, float pitch);
    void StopLoop(LoopHandle loop);
    void SetBusVolume(AudioBus bus, float volume);
    float BusVolume(AudioBus bus) const { return m_BusVolumeAsked[static_cast<size_t>(bus)]; }
    void Pause();
    void Resume();
    bool IsPaused() const { return m_PausedAsked; }
    uint64_t DroppedCommands() const { return m_Dropped.load(std::memory_order_relaxed); }

    // The device's thread: fills `out` with `frames` mono samples.
    void Render(float* out, int frames);

    // The mixing side's own state, for tests and the benchmark (read on the rendering thread).
    int SoundingVoices() const;
    bool IsSounding(LoopHandle loop) const;
    // Where a loop's playback stands, in samples of its clip; -1 when it is not sounding.
    double LoopPosition(LoopHandle loop) const;

    static float SoftClip(float x);

  private:
    enum class Op : uint8_t
    {
        Play,
        StartLoop,
        Adjust,
        Stop,
        BusVolume,
        Pause,
        Resume
    };
    struct Command
    {
        Op What;
        AudioBus Bus;
        int Clip;
        uint32_t Loop;
        float Volume;
        float Pitch;
    };
    struct Voice
    {
        const float* Samples = nullptr; // null: free
        uint32_t Length = 0;
        double Position = 0.0;
        float Pitch = 1.0f;
        float Volume = 1.0f;
        float Gain = 0.0f; // what was applied at the end of the last buffer
        AudioBus Bus = AudioBus::Effects;
        bool Loop = false;
        bool Stopping = false;
        uint32_t LoopId = 0;
        uint64_t Order = 0;
    };

    void Push(const Command& command);
    void Apply(const Command& command);
    void Start(const Command& command);
    Voice& FreeOrStolenVoice();
    Voice* FindLoop(uint32_t id);
    const Voice* FindLoop(uint32_t id) const;
    float Target(const Voice& v) const;
    void MixVoice(Voice& v, float* out, int frames);

    const SoundBank& m_Bank;
    // Single producer (main thread), single consumer (Render).
    std::array<Command, QUEUE_SIZE> m_Queue{};
    std::atomic<uint32_t> m_Head{0}; // next to read
    std::atomic<uint32_t> m_Tail{0}; // next to write
    std::atomic<uint64_t> m_Dropped{0};

    // Main-thread mirrors of what was asked.
    uint32_t m_NextLoopId = 0;
    std::array<float, static_cast<size_t>(AudioBus::Count)> m_BusVolumeAsked{1.0f, 1.0f};
    bool m_PausedAsked = false;

    // Rendering side.
    std::array<Voice, VOICE_COUNT> m_Voices{};
    std::array<float, static_cast<size_t>(AudioBus::Count)> m_BusVolume{1.0f, 1.0f};
    bool m_Paused = false;
    uint64_t m_NextOrder = 0;
};
