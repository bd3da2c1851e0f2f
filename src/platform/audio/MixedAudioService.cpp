/*
 * Turns clip names into bank indices and passes the work on to the mixer, which knows only
 * indices. Names are resolved on each play or start call, while calls on a running loop need just
 * its handle. An unknown name ends here and never reaches the mixer.
 */
#include "platform/audio/MixedAudioService.h"

#include "platform/core/Log.h"

MixedAudioService::MixedAudioService(SoundBank bank)
    : m_Bank(std::make_unique<SoundBank>(std::move(bank))), m_Mixer(std::make_unique<Mixer>(*m_Bank))
{
}

int MixedAudioService::ClipIndex(std::string_view clip)
{
    // A negative index means the name is unknown. The insert into m_Unknown succeeds only the
    // first time, so a name requested every frame is logged once.
    const int index = m_Bank->IndexOf(clip);
    if (index < 0 && m_Unknown.emplace(clip).second)
        Log::Warning("No sound named '{}' in the sound bank; it plays nothing", clip);
    return index;
}

void MixedAudioService::PlayOneShot(std::string_view clip, AudioBus bus, float volume, float pitch)
{
    const int index = ClipIndex(clip);
    if (index >= 0)
        m_Mixer->Play(index, bus, volume, pitch);
}

LoopHandle MixedAudioService::StartLoop(std::string_view clip, AudioBus bus, float volume, float pitch)
{
    const int index = ClipIndex(clip);
    // The empty handle has id 0, which the mixer's AdjustLoop and StopLoop ignore, so callers need
    // no check of their own.
    return index < 0 ? LoopHandle{} : m_Mixer->StartLoop(index, bus, volume, pitch);
}

void MixedAudioService::AdjustLoop(LoopHandle loop, float volume, float pitch)
{
    m_Mixer->AdjustLoop(loop, volume, pitch);
}

void MixedAudioService::StopLoop(LoopHandle loop)
{
    m_Mixer->StopLoop(loop);
}

void MixedAudioService::SetBusVolume(AudioBus bus, float volume)
{
    m_Mixer->SetBusVolume(bus, volume);
}

float MixedAudioService::BusVolume(AudioBus bus) const
{
    return m_Mixer->BusVolume(bus);
}

void MixedAudioService::Pause()
{
    m_Mixer->Pause();
}

void MixedAudioService::Resume()
{
    m_Mixer->Resume();
}

bool MixedAudioService::IsPaused() const
{
    return m_Mixer->IsPaused();
}
