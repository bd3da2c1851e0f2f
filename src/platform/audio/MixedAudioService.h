#pragma once
// The audio service over the mixer: the bank's clips by name, mixed by Render. It opens no device;
// the desktop build's SDL device (SdlAudioDevice) calls Render from its callback, and tests call it
// directly.

#include "platform/audio/AudioService.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"

#include <memory>
#include <set>
#include <string>

class MixedAudioService : public IAudioService
{
  public:
    explicit MixedAudioService(SoundBank bank);

    void PlayOneShot(std::string_view clip, AudioBus bus, float volume, float pitch) override;
    LoopHandle StartLoop(std::string_view clip, AudioBus bus, float volume, float pitch) override;
    void AdjustLoop(LoopHandle loop, float volume, float pitch) override;
    void StopLoop(LoopHandle loop) override;
    void SetBusVolume(AudioBus bus, float volume) override;
    float BusVolume(AudioBus bus) const override;
    void Pause() override;
    void Resume() override;
    bool IsPaused() const override;

    // The audio thread's side: see Mixer::Render.
    void Render(float* out, int frames) { m_Mixer->Render(out, frames); }
    const SoundBank& Bank() const { return *m_Bank; }
    Mixer& GetMixer() { return *m_Mixer; }

  private:
    int ClipIndex(std::string_view clip);

    std::unique_ptr<SoundBank> m_Bank; // stays put: the mixer's voices point into its clips
    std::unique_ptr<Mixer> m_Mixer;
    std::set<std::string, std::less<>> m_Unknown; // names already reported
};
