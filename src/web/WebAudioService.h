#pragma once
// The browser's sound output: the mixer pulled by a Web Audio processing node (48 kHz mono float, the
// bank's rate) from the page's glue (web/pre.js). Browsers start a sound context only after a press: the
// glue resumes it on the first one. There are no threads in the page, so the mixer runs between frames
// on the same thread as the game.

#include "platform/audio/MixedAudioService.h"

#include <memory>
#include <string>

class WebAudioService final : public MixedAudioService
{
  public:
    // Opens the page's sound context; null, with the reason in `error`, when the browser has none.
    static std::unique_ptr<WebAudioService> Open(SoundBank bank, std::string& error);
    ~WebAudioService() override;

    void Pause() override;
    void Resume() override;

    // The one open service, for the glue's pull; null when none is open.
    static WebAudioService* Current() { return s_Current; }

  private:
    explicit WebAudioService(SoundBank bank) : MixedAudioService(std::move(bank)) {}

    static WebAudioService* s_Current;
};
