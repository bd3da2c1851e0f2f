/*
 * Hands out its own loop ids and resolves them through m_Pending before a target is attached and
 * through m_Mapped afterwards, so a handle given early still works later. Bus volumes, pause and
 * clock are stored on each call and also forwarded once a target exists. Attach replays that
 * stored state into the target.
 */
#include "platform/audio/DeferredAudioService.h"

void DeferredAudioService::Attach(std::unique_ptr<IAudioService> target)
{
    // Set even for a null target, because StartLoop then stops queuing loops that nothing would
    // ever play.
    m_Attached = true;
    m_Target = std::move(target);
    if (!m_Target)
    {
        m_Pending.clear();
        return;
    }
    if (m_Clock)
        m_Target->AttachClock(*m_Clock);
    // Volumes and pause go first, so the replayed loops start under the settings already asked
    // for.
    for (int bus = 0; bus < static_cast<int>(AudioBus::Count); ++bus)
        m_Target->SetBusVolume(static_cast<AudioBus>(bus), m_BusVolume[bus]);
    if (m_Paused)
        m_Target->Pause();
    for (const auto& [id, loop] : m_Pending)
        m_Mapped[id] = m_Target->StartLoop(loop.Clip, loop.Bus, loop.Volume, loop.Pitch);
    m_Pending.clear();
}

void DeferredAudioService::PlayOneShot(std::string_view clip, AudioBus bus, float volume, float pitch)
{
    if (m_Target)
        m_Target->PlayOneShot(clip, bus, volume, pitch);
}

LoopHandle DeferredAudioService::StartLoop(std::string_view clip, AudioBus bus, float volume, float pitch)
{
    // An id is used up even when nothing will play. If id 3 is pending, Attach later fills
    // m_Mapped[3] with the target's own handle.
    const uint32_t id = m_NextId++;
    if (m_Target)
        m_Mapped[id] = m_Target->StartLoop(clip, bus, volume, pitch);
    else if (!m_Attached)
        m_Pending[id] = PendingLoop{std::string(clip), bus, volume, pitch};
    return LoopHandle{id};
}

void DeferredAudioService::AdjustLoop(LoopHandle loop, float volume, float pitch)
{
    // A pending loop is edited in place, so Attach starts it with the latest values.
    if (auto pending = m_Pending.find(loop.Id); pending != m_Pending.end())
    {
        pending->second.Volume = volume;
        pending->second.Pitch = pitch;
    }
    else if (auto mapped = m_Mapped.find(loop.Id); mapped != m_Mapped.end() && m_Target)
        m_Target->AdjustLoop(mapped->second, volume, pitch);
}

void DeferredAudioService::StopLoop(LoopHandle loop)
{
    m_Pending.erase(loop.Id);
    if (auto mapped = m_Mapped.find(loop.Id); mapped != m_Mapped.end())
    {
        if (m_Target)
            m_Target->StopLoop(mapped->second);
        m_Mapped.erase(mapped);
    }
}

void DeferredAudioService::SetBusVolume(AudioBus bus, float volume)
{
    m_BusVolume[static_cast<int>(bus)] = volume;
    if (m_Target)
        m_Target->SetBusVolume(bus, volume);
}

float DeferredAudioService::BusVolume(AudioBus bus) const
{
    return m_Target ? m_Target->BusVolume(bus) : m_BusVolume[static_cast<int>(bus)];
}

void DeferredAudioService::Pause()
{
    m_Paused = true;
    if (m_Target)
        m_Target->Pause();
}

void DeferredAudioService::Resume()
{
    m_Paused = false;
    if (m_Target)
        m_Target->Resume();
}

bool DeferredAudioService::IsPaused() const
{
    return m_Target ? m_Target->IsPaused() : m_Paused;
}

void DeferredAudioService::AttachClock(const FrameClock& clock)
{
    m_Clock = &clock;
    if (m_Target)
        m_Target->AttachClock(clock);
}
