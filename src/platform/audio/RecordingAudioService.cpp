/*
 * Logs audio calls instead of playing them. Record stamps each entry with the current frame and
 * appends it to a bounded log, while m_Loops separately holds the latest state of every running
 * loop. Trimming or clearing the log therefore does not affect which loops count as sounding.
 */
#include "platform/audio/RecordingAudioService.h"

#include "platform/core/FrameClock.h"

#include <algorithm>

uint64_t RecordingAudioService::Frame() const
{
    // Without an attached clock every call is logged as frame 0.
    return m_Clock ? m_Clock->FrameCount() : 0;
}

void RecordingAudioService::Record(AudioCall call)
{
    call.Frame = Frame();
    // The oldest entry leaves before the new one enters, so the log never exceeds MAX_CALLS.
    if (m_Calls.size() == MAX_CALLS)
    {
        m_Calls.pop_front();
        ++m_Dropped;
    }
    m_Calls.push_back(std::move(call));
}

void RecordingAudioService::PlayOneShot(std::string_view clip, AudioBus bus, float volume, float pitch)
{
    Record({AudioCall::Kind::OneShot, std::string(clip), bus, volume, pitch, 0, {}});
}

LoopHandle RecordingAudioService::StartLoop(std::string_view clip, AudioBus bus, float volume, float pitch)
{
    const LoopHandle loop{++m_NextLoopId};
    AudioCall call{AudioCall::Kind::StartLoop, std::string(clip), bus, volume, pitch, 0, loop};
    // Copied before Record moves the call away. Record stamps only its own entry, so Frame in this
    // copy stays 0.
    m_Loops[loop.Id] = call;
    Record(std::move(call));
    return loop;
}

void RecordingAudioService::AdjustLoop(LoopHandle loop, float volume, float pitch)
{
    auto it = m_Loops.find(loop.Id);
    // Unknown or already stopped handles leave no trace in the log.
    if (it == m_Loops.end())
        return;
    it->second.Volume = volume;
    it->second.Pitch = pitch;
    Record({AudioCall::Kind::AdjustLoop, it->second.Clip, it->second.Bus, volume, pitch, 0, loop});
}

void RecordingAudioService::StopLoop(LoopHandle loop)
{
    auto it = m_Loops.find(loop.Id);
    if (it == m_Loops.end())
        return;
    // Logged before the erase, because the entry's clip, bus and last levels are read through the
    // iterator.
    Record({AudioCall::Kind::StopLoop, it->second.Clip, it->second.Bus, it->second.Volume, it->second.Pitch,
            0, loop});
    m_Loops.erase(it);
}

void RecordingAudioService::SetBusVolume(AudioBus bus, float volume)
{
    m_BusVolume[static_cast<size_t>(bus)] = std::clamp(volume, 0.0f, 1.0f);
}

std::vector<AudioCall> RecordingAudioService::OneShots(std::string_view clip) const
{
    std::vector<AudioCall> found;
    for (const AudioCall& c : m_Calls)
        if (c.What == AudioCall::Kind::OneShot && c.Clip == clip)
            found.push_back(c);
    return found;
}

const AudioCall* RecordingAudioService::SoundingLoop(std::string_view clip) const
{
    // With several loops of one clip, the lowest handle wins. The pointer refers into m_Loops and
    // dangles once that loop is stopped.
    for (const auto& [id, call] : m_Loops)
        if (call.Clip == clip)
            return &call;
    return nullptr;
}
