#pragma once
// The desktop (and phone) audio output: the mixer on an SDL audio device, 48 kHz mono float, fed from
// SDL's callback. Only the window build links it; SDL stays out of this header.

#include "platform/audio/MixedAudioService.h"

#include <cstdint>
#include <memory>
#include <string>

class SdlAudioService final : public MixedAudioService
{
  public:
    static constexpr int BUFFER_FRAMES = 512;

    // Opens the default device and starts it; null, with the reason in `error`, when there is none.
    static std::unique_ptr<SdlAudioService> Open(SoundBank bank, std::string& error);
    ~SdlAudioService() override;

    // Also holds the device, so a phone in the background does not keep it running.
    void Pause() override;
    void Resume() override;

  private:
    explicit SdlAudioService(SoundBank bank) : MixedAudioService(std::move(bank)) {}
    static void Callback(void* self, uint8_t* stream, int bytes);

    uint32_t m_Device = 0;
};
