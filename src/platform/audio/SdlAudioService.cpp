/*
 * Drives the mixer from an SDL playback device. Open starts SDL's audio subsystem, builds the
 * service around the bank, opens the device with the service as callback data and sets it running;
 * from then on SDL asks for samples and Callback hands each request to Render.
 */
#include "platform/audio/SdlAudioService.h"

#include <SDL.h>

std::unique_ptr<SdlAudioService> SdlAudioService::Open(SoundBank bank, std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioService> service(new SdlAudioService(std::move(bank)));
    SDL_AudioSpec want{};
    want.freq = service->Bank().SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = BUFFER_FRAMES;
    want.callback = &SdlAudioService::Callback;
    want.userdata = service.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, and the bank's rate holds.
    service->m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (service->m_Device == 0)
    {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens a device paused, so the callback starts only here, when the service is complete.
    SDL_PauseAudioDevice(service->m_Device, 0);
    return service;
}

SdlAudioService::~SdlAudioService()
{
    if (m_Device)
        SDL_CloseAudioDevice(m_Device); // waits for a callback in progress: the mixer is still here
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioService::Callback(void* self, uint8_t* stream, int bytes)
{
    // SDL counts bytes and Render counts float samples: 512 mono frames come as 2048 bytes.
    static_cast<SdlAudioService*>(self)->Render(reinterpret_cast<float*>(stream),
                                                bytes / static_cast<int>(sizeof(float)));
}

void SdlAudioService::Pause()
{
    MixedAudioService::Pause();
    SDL_PauseAudioDevice(m_Device, 1);
}

void SdlAudioService::Resume()
{
    MixedAudioService::Resume();
    SDL_PauseAudioDevice(m_Device, 0);
}
