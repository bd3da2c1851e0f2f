#include "web/WebAudioService.h"

#include <emscripten.h>

WebAudioService* WebAudioService::s_Current = nullptr;

namespace
{
constexpr int BUFFER_FRAMES = 1024; // about 21 ms at 48 kHz: a frame of the page at 40 ms drops none

// The context's rate, or 0 when there is no Web Audio.
EM_JS(int, web_audio_open, (int sampleRate, int bufferFrames),
      { return Module.starwreckAudio ? Module.starwreckAudio.open(sampleRate, bufferFrames) : 0; });
EM_JS(void, web_audio_close, (), {
    if (Module.starwreckAudio)
        Module.starwreckAudio.close();
});
EM_JS(void, web_audio_hold, (int held), {
    if (Module.starwreckAudio)
        Module.starwreckAudio.hold(held);
});
} // namespace

// The glue's pull: `frames` samples of the mix into `out` (silence when no service is open).
extern "C" EMSCRIPTEN_KEEPALIVE void starwreck_audio_render(float* out, int frames)
{
    if (WebAudioService* audio = WebAudioService::Current())
        audio->Render(out, frames);
    else
        for (int i = 0; i < frames; ++i)
            out[i] = 0.0f;
}

std::unique_ptr<WebAudioService> WebAudioService::Open(SoundBank bank, std::string& error)
{
    const int wanted = bank.SampleRate();
    std::unique_ptr<WebAudioService> service(new WebAudioService(std::move(bank)));
    const int rate = web_audio_open(wanted, BUFFER_FRAMES);
    if (rate == 0)
    {
        error = "this browser has no Web Audio";
        return nullptr;
    }
    if (rate != wanted)
    {
        web_audio_close();
        error = "the browser's sound runs at " + std::to_string(rate) + " Hz, not " + std::to_string(wanted);
        return nullptr;
    }
    s_Current = service.get();
    return service;
}

WebAudioService::~WebAudioService()
{
    if (s_Current == this)
        s_Current = nullptr;
    web_audio_close();
}

void WebAudioService::Pause()
{
    MixedAudioService::Pause();
    web_audio_hold(1);
}

void WebAudioService::Resume()
{
    MixedAudioService::Resume();
    web_audio_hold(0);
}
