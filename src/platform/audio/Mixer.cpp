/*
 * Turns main-thread requests into samples on the device's thread. The public calls pack a Command,
 * and Push writes it to a lock-free ring. Render drains the ring through Apply, which changes
 * voices and bus gains, then sums the voices and limits the result. The voices and applied gains
 * belong to the rendering side, while the Asked fields are main-thread copies that answer queries
 * without waiting for a buffer.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/SoundBank.h"

#include <algorithm>
#include <cmath>

namespace
{
// NaN and both infinities fall to the low bound, so a broken volume turns into silence instead of
// spreading through the mix.
float Sanitised(float value, float low, float high)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : low;
}

// Pitch beyond these is inaudible nonsense, and a zero or negative rate would never end a one-shot.
constexpr float MIN_PITCH = 0.05f;
constexpr float MAX_PITCH = 8.0f;
constexpr float MAX_VOLUME = 4.0f;
} // namespace

const char* ToString(AudioBus bus)
{
    return bus == AudioBus::Music ? "music" : "effects";
}

Mixer::Mixer(const SoundBank& bank) : m_Bank(bank) {}

void Mixer::Push(const Command& command)
{
    const uint32_t tail = m_Tail.load(std::memory_order_relaxed);
    // Unsigned subtraction gives the fill level even after the counters wrap: tail 3 and head
    // 4294967294 give 5. The acquire pairs with Render's release of m_Head, so a slot is reused
    // only after its command was read.
    if (tail - m_Head.load(std::memory_order_acquire) >= QUEUE_SIZE)
    {
        m_Dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    m_Queue[tail & (QUEUE_SIZE - 1)] = command;
    // The release publishes the slot written above; moving it earlier would let Render read a
    // half-written command.
    m_Tail.store(tail + 1, std::memory_order_release);
}

void Mixer::Play(int clip, AudioBus bus, float volume, float pitch)
{
    Push({Op::Play, bus, clip, 0, volume, pitch});
}

LoopHandle Mixer::StartLoop(int clip, AudioBus bus, float volume, float pitch)
{
    // The id is chosen here, not by the rendering side, so the caller has a usable handle before
    // the voice exists.
    if (++m_NextLoopId == 0) // 0 names no loop
        ++m_NextLoopId;
    Push({Op::StartLoop, bus, clip, m_NextLoopId, volume, pitch});
    return LoopHandle{m_NextLoopId};
}

void Mixer::AdjustLoop(LoopHandle loop, float volume, float pitch)
{
    if (loop)
        Push({Op::Adjust, AudioBus::Effects, -1, loop.Id, volume, pitch});
}

void Mixer::StopLoop(LoopHandle loop)
{
    if (loop)
        Push({Op::Stop, AudioBus::Effects, -1, loop.Id, 0.0f, 0.0f});
}

void Mixer::SetBusVolume(AudioBus bus, float volume)
{
    // Cleaned before queueing because Apply copies a bus volume unchecked, unlike a voice's volume
    // and pitch.
    volume = Sanitised(volume, 0.0f, 1.0f);
    m_BusVolumeAsked[static_cast<size_t>(bus)] = volume;
    Push({Op::BusVolume, bus, -1, 0, volume, 0.0f});
}

void Mixer::Pause()
{
    m_PausedAsked = true;
    Push({Op::Pause, AudioBus::Effects, -1, 0, 0.0f, 0.0f});
}

void Mixer::Resume()
{
    m_PausedAsked = false;
    Push({Op::Resume, AudioBus::Effects, -1, 0, 0.0f, 0.0f});
}

void Mixer::Apply(const Command& c)
{
    switch (c.What)
    {
    case Op::Play:
    case Op::StartLoop:
        Start(c);
        return;
    case Op::Adjust:
        if (Voice* v = FindLoop(c.Loop))
        {
            v->Volume = Sanitised(c.Volume, 0.0f, MAX_VOLUME);
            v->Pitch = Sanitised(c.Pitch, MIN_PITCH, MAX_PITCH);
        }
        return;
    case Op::Stop:
        if (Voice* v = FindLoop(c.Loop))
            v->Stopping = true;
        return;
    case Op::BusVolume:
        m_BusVolume[static_cast<size_t>(c.Bus)] = c.Volume;
        return;
    case Op::Pause:
        m_Paused = true;
        return;
    case Op::Resume:
        m_Paused = false;
        return;
    }
}

void Mixer::Start(const Command& c)
{
    if (c.Clip < 0 || static_cast<size_t>(c.Clip) >= m_Bank.Count())
        return;
    const SoundClip& clip = m_Bank.Clip(c.Clip);
    if (clip.Samples.empty())
        return;
    Voice& v = FreeOrStolenVoice();
    // Clears what the previous sound left behind, such as Position and Stopping.
    v = Voice{};
    v.Samples = clip.Samples.data();
    v.Length = static_cast<uint32_t>(clip.Samples.size());
    v.Pitch = Sanitised(c.Pitch, MIN_PITCH, MAX_PITCH);
    v.Volume = Sanitised(c.Volume, 0.0f, MAX_VOLUME);
    v.Bus = c.Bus;
    v.Loop = c.What == Op::StartLoop;
    v.LoopId = v.Loop ? c.Loop : 0;
    v.Order = m_NextOrder++;
    // A one-shot starts at full gain (its attack is in the clip); a loop fades in over its first buffer.
    v.Gain = v.Loop ? 0.0f : Target(v);
}

Mixer::Voice& Mixer::FreeOrStolenVoice()
{
    for (Voice& v : m_Voices)
        if (!v.Samples)
            return v;
    // Quietest first, then oldest; one-shots go before any loop.
    auto quieter = [this](const Voice& a, const Voice& b)
    {
        if (a.Loop != b.Loop)
            return !a.Loop;
        // Compares target gains, not current ones, so a loop still fading in is not taken for a
        // quiet one, and a stopping loop counts as 0.
        const float ga = Target(a), gb = Target(b);
        if (ga != gb)
            return ga < gb;
        return a.Order < b.Order;
    };
    return *std::min_element(m_Voices.begin(), m_Voices.end(), quieter);
}

Mixer::Voice* Mixer::FindLoop(uint32_t id)
{
    // Freed voices keep their old LoopId, hence the test on Samples.
    for (Voice& v : m_Voices)
        if (v.Samples && v.Loop && v.LoopId == id)
            return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::FindLoop(uint32_t id) const
{
    return const_cast<Mixer*>(this)->FindLoop(id);
}

float Mixer::Target(const Voice& v) const
{
    return v.Stopping ? 0.0f : v.Volume * m_BusVolume[static_cast<size_t>(v.Bus)];
}

void Mixer::MixVoice(Voice& v, float* out, int frames)
{
    const float target = Target(v);
    // A linear ramp: from gain 0 to target 0.5 over 512 frames adds about 0.001 per frame.
    const float step = (target - v.Gain) / static_cast<float>(frames);
    float gain = v.Gain;
    const double length = v.Length;
    double pos = v.Position;
    for (int i = 0; i < frames; ++i)
    {
        const uint32_t at = static_cast<uint32_t>(pos);
        const float frac = static_cast<float>(pos - at);
        const float a = v.Samples[at];
        const uint32_t next = at + 1;
        // Linear interpolation: at position 2.25, samples 0.4 and 0.8 give 0.5. Past the last
        // sample a loop blends into its first one and a one-shot into silence.
        const float b = next < v.Length ? v.Samples[next] : (v.Loop ? v.Samples[0] : 0.0f);
        gain += step;
        out[i] += (a + (b - a) * frac) * gain;
        pos += v.Pitch;
        if (pos >= length)
        {
            if (!v.Loop)
            {
                v.Samples = nullptr;
                return;
            }
            // The fraction past the end is kept so the loop stays in time: length 4 and position
            // 4.5 continue at 0.5. A remainder is used because at high pitch one step can pass a
            // very short clip several times.
            pos = std::fmod(pos, length);
        }
    }
    v.Position = pos;
    // Set to the exact target, so rounding in the ramp does not build up from buffer to buffer.
    v.Gain = target;
    if (v.Stopping)
        v.Samples = nullptr; // faded out over this buffer
}

void Mixer::Render(float* out, int frames)
{
    const uint32_t tail = m_Tail.load(std::memory_order_acquire);
    uint32_t head = m_Head.load(std::memory_order_relaxed);
    // Commands are applied even while paused; otherwise Resume would never take effect.
    for (; head != tail; ++head)
        Apply(m_Queue[head & (QUEUE_SIZE - 1)]);
    m_Head.store(head, std::memory_order_release);

    std::fill(out, out + frames, 0.0f);
    // An empty buffer must stop here, since MixVoice divides by frames.
    if (m_Paused || frames <= 0)
        return;
    for (Voice& v : m_Voices)
        if (v.Samples)
            MixVoice(v, out, frames);
    for (int i = 0; i < frames; ++i)
        out[i] = SoftClip(out[i]);
}

float Mixer::SoftClip(float x)
{
    const float magnitude = std::abs(x);
    if (magnitude <= LIMITER_KNEE)
        return x;
    // NaN fails the knee comparison too, so it arrives here and becomes silence along with
    // infinity.
    if (!std::isfinite(magnitude))
        return 0.0f;
    // Above the knee the curve bends towards 1 without ever reaching it.
    constexpr float ROOM = 1.0f - LIMITER_KNEE;
    // An input of 1.0 gives about 0.94. For large inputs tanh rounds to exactly 1, and the 0.999
    // then holds the result near 0.99975.
    const float bent = LIMITER_KNEE + ROOM * std::tanh((magnitude - LIMITER_KNEE) / ROOM) * 0.999f;
    return std::copysign(bent, x);
}

int Mixer::SoundingVoices() const
{
    // Voices that are paused or fading out still count, as they hold their samples.
    return static_cast<int>(
        std::count_if(m_Voices.begin(), m_Voices.end(), [](const Voice& v) { return v.Samples; }));
}

bool Mixer::IsSounding(LoopHandle loop) const
{
    return FindLoop(loop.Id) != nullptr;
}

double Mixer::LoopPosition(LoopHandle loop) const
{
    const Voice* v = FindLoop(loop.Id);
    return v ? v->Position : -1.0;
}
