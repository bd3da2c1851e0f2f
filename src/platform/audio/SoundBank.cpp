#include "platform/audio/SoundBank.h"

#include "platform/audio/SoundNames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace
{
constexpr float TAU = 6.2831853f;

// A deterministic white noise source, so the bank is the same at every start.
class Noise
{
  public:
    // A zero state would stay zero through every shift and xor, so seed 0 becomes 1.
    explicit Noise(uint32_t seed) : m_State(seed ? seed : 1u) {}
    float Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        // The top 24 bits fit a float exactly; scaled by 2 / 2^24 and shifted down they cover -1
        // up to just under 1.
        return static_cast<float>(m_State >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

  private:
    uint32_t m_State;
};

// A sine of fixed frequency by rotating a phasor: four multiplies a sample instead of a sin().
class Phasor
{
  public:
    Phasor(float hz, float sampleRate)
        : m_Cos(std::cos(TAU * hz / sampleRate)), m_Sin(std::sin(TAU * hz / sampleRate))
    {
    }
    float Next()
    {
        // The value is read before the rotation, so the first sample is sin(0) = 0 and a note
        // starts without a step.
        const float value = m_Im;
        const float re = m_Re * m_Cos - m_Im * m_Sin;
        m_Im = m_Re * m_Sin + m_Im * m_Cos;
        m_Re = re;
        // Rounding in each rotation lets the radius, and so the loudness, creep; dividing by the
        // length now and then corrects it without a square root per sample.
        if (++m_Count == 4096) // keep the phasor on the unit circle
        {
            const float n = 1.0f / std::sqrt(m_Re * m_Re + m_Im * m_Im);
            m_Re *= n;
            m_Im *= n;
            m_Count = 0;
        }
        return value;
    }

  private:
    float m_Cos, m_Sin;
    float m_Re = 1.0f, m_Im = 0.0f;
    int m_Count = 0;
};

// A phase accumulator for swept frequencies.
class Oscillator
{
  public:
    explicit Oscillator(float sampleRate) : m_Rate(sampleRate) {}
    // The phase is summed step by step, so a changing `hz` bends the pitch without a jump; sin(TAU
    // * hz * t) would shift the whole past phase with each change.
    float Sine(float hz) { return std::sin(TAU * Advance(hz)); }
    float Triangle(float hz)
    {
        const float p = Advance(hz);
        // Phase 0 gives +1, 0.5 gives -1 and the end of the cycle comes back to +1, so a triangle
        // starts at its peak.
        return 4.0f * std::abs(p - 0.5f) - 1.0f;
    }
    float Saw(float hz) { return 2.0f * Advance(hz) - 1.0f; }

  private:
    float Advance(float hz)
    {
        // Returns the phase before the step, in cycles rather than radians. The sum is a double
        // because small float increments would add up rounding errors and detune long notes.
        const float p = static_cast<float>(m_Phase);
        m_Phase += hz / m_Rate;
        m_Phase -= std::floor(m_Phase);
        return p;
    }
    float m_Rate;
    double m_Phase = 0.0;
};

// One-pole low-pass; the cutoff may change every sample.
class LowPass
{
  public:
    explicit LowPass(float sampleRate) : m_Rate(sampleRate) {}
    float Next(float x, float cutoffHz)
    {
        // The share of the gap to the input closed in one sample: 2500 Hz at 48000 Hz gives 1 -
        // exp(-0.327), about 0.28. It depends on the sample rate, so the cutoff stays the same in
        // Hz at other rates.
        const float a = 1.0f - std::exp(-TAU * cutoffHz / m_Rate);
        m_Y += a * (x - m_Y);
        return m_Y;
    }

  private:
    float m_Rate;
    float m_Y = 0.0f;
};

// Attack, decay to the sustain level, hold, release over the last `release` seconds of `length`.
float Adsr(float t, float length, float attack, float decay, float sustain, float release)
{
    if (t < attack)
        return t / attack;
    if (t < attack + decay)
        return 1.0f - (1.0f - sustain) * (t - attack) / decay;
    // The release is counted back from the end. With length 1.27, sustain 0.6 and release 0.7 it
    // starts at 0.57 s, and at 0.92 s the level is 0.6 * 0.35 / 0.7 = 0.3. Past `length` the max
    // keeps it at 0.
    const float releaseStart = length - release;
    if (t < releaseStart)
        return sustain;
    return sustain * std::max(0.0f, (length - t) / release);
}

// A quick rise and an exponential fall: plucks, ticks and bells.
float Percussive(float t, float attack, float decay)
{
    // Callers pass times relative to a strike that may lie ahead; before it the level is 0.
    if (t < 0.0f)
        return 0.0f;
    if (t < attack)
        return t / attack;
    // `decay` is a time constant, not a duration: the level is about 0.37 one `decay` after the
    // peak and 0.05 after three.
    return std::exp(-(t - attack) / decay);
}

// Moves from one frequency to another by equal ratios, which the ear hears as an even slide:
// halfway from 520 to 1400 Hz is about 853, not 960. Both ends must be above zero. `k` is clamped,
// so a caller may run past the end of the glide and the target pitch holds.
float Glide(float from, float to, float k)
{
    return from * std::pow(to / from, std::clamp(k, 0.0f, 1.0f));
}

class ClipWriter
{
  public:
    ClipWriter(float sampleRate, float seconds)
        : m_Rate(sampleRate), m_Samples(static_cast<size_t>(std::lround(seconds * sampleRate)), 0.0f)
    {
    }
    float Rate() const { return m_Rate; }
    size_t Size() const { return m_Samples.size(); }
    float Time(size_t i) const { return static_cast<float>(i) / m_Rate; }
    float& operator[](size_t i) { return m_Samples[i]; }

    // Adds a bell (a few decaying partials) struck at `start` seconds.
    void Bell(float start, float hz, float gain, float decay)
    {
        // The upper ratios are not whole multiples of the pitch, which is what makes the tone
        // metallic.
        static constexpr float RATIOS[] = {1.0f, 2.0f, 2.76f, 4.07f};
        static constexpr float LEVELS[] = {1.0f, 0.35f, 0.18f, 0.07f};
        const size_t first = static_cast<size_t>(std::max(0.0f, start * m_Rate));
        // Seven time constants take the longest partial to about 0.001 of its level, so stopping
        // there is not heard.
        const size_t count = static_cast<size_t>(decay * 7.0f * m_Rate);
        for (int p = 0; p < 4; ++p)
        {
            // Partials close to half the sample rate are left out, since above it they would fold
            // back as false tones. At 48000 Hz the limit is 21600 Hz.
            if (hz * RATIOS[p] > m_Rate * 0.45f)
                continue;
            Phasor partial(hz * RATIOS[p], m_Rate);
            // Higher partials die sooner: a decay of 0.4 s becomes 0.4, 0.2, 0.133 and 0.1 s.
            const float partialDecay = decay / (1.0f + static_cast<float>(p));
            for (size_t i = 0; i < count && first + i < m_Samples.size(); ++i)
                m_Samples[first + i] +=
                    gain * LEVELS[p] * partial.Next() * Percussive(Time(i), 0.004f, partialDecay);
        }
    }

    // Adds a sine gliding from `fromHz` to `toHz` over `glideSeconds`, its level an ADSR over `seconds`.
    void Chirp(float seconds, float fromHz, float toHz, float glideSeconds, float gain,
               const float (&adsr)[4])
    {
        Oscillator osc(m_Rate);
        for (size_t i = 0; i < static_cast<size_t>(seconds * m_Rate) && i < m_Samples.size(); ++i)
        {
            const float t = Time(i);
            m_Samples[i] += gain * osc.Sine(Glide(fromHz, toHz, t / glideSeconds)) *
                            Adsr(t, seconds, adsr[0], adsr[1], adsr[2], adsr[3]);
        }
    }

    // Scales the clip so its loudest sample is `peak`.
    std::vector<float> Normalised(float peak)
    {
        float top = 0.0f;
        for (float s : m_Samples)
            top = std::max(top, std::abs(s));
        // A silent clip is left as it is, which avoids a division by zero.
        if (top > 0.0f)
            for (float& s : m_Samples)
                s *= peak / top;
        return std::move(m_Samples);
    }

    // A loop of `seconds` from a clip rendered longer: what rang past the end is added to the head, so
    // content made of separate notes repeats exactly.
    void FoldInto(float seconds)
    {
        const size_t n = static_cast<size_t>(std::lround(seconds * m_Rate));
        // The tail must not be longer than the loop, as each tail sample is added only once, at
        // its place `n` samples earlier.
        for (size_t i = n; i < m_Samples.size(); ++i)
            m_Samples[i - n] += m_Samples[i];
        Trim(n);
    }

    // A loop of `seconds` from a continuous sound rendered longer: the head is cross-faded from the
    // sound's own continuation, so the wrap from the last sample to the first is seamless.
    void CrossFadeInto(float seconds)
    {
        const size_t n = static_cast<size_t>(std::lround(seconds * m_Rate));
        // The extra length rendered is the length of the fade; it must not exceed the loop, or the
        // reads at `n + i` would run past the end.
        const size_t fade = m_Samples.size() - n;
        for (size_t i = 0; i < fade; ++i)
        {
            // At i = 0 the weight is 0, so the first sample becomes sample `n`, the true successor
            // of the last one kept, `n - 1`. The clip's own head takes over by the end of the
            // fade.
            const float w = static_cast<float>(i) / static_cast<float>(fade);
            m_Samples[i] = m_Samples[i] * w + m_Samples[n + i] * (1.0f - w);
        }
        Trim(n);
    }

  private:
    // Cuts the clip to `n` samples and gives back the memory of the rendered tail: the music alone
    // would otherwise hold a second of it for the whole run.
    void Trim(size_t n)
    {
        m_Samples.resize(n);
        m_Samples.shrink_to_fit();
    }

    float m_Rate;
    std::vector<float> m_Samples;
};

// The laser: a steady tone with strong upper harmonics (a phone speaker gives almost nothing below
// 300 Hz, so the ear hears the tone from them), a slow tremble and a little hiss.
std::vector<float> LaserHum(float sr)
{
    constexpr float F = 180.0f; // the window test listens for this tone
    ClipWriter w(sr, 1.1f);
    Phasor h1(F, sr), h2(2 * F, sr), h3(3 * F, sr), h4(4 * F, sr), h5(5 * F, sr), h7(7 * F, sr),
        wobble(6.0f, sr);
    Noise noise(7);
    LowPass hiss(sr);
    for (size_t i = 0; i < w.Size(); ++i)
    {
        const float tone = 0.45f * h1.Next() + 0.42f * h2.Next() + 0.32f * h3.Next() + 0.2f * h4.Next() +
                           0.12f * h5.Next() + 0.06f * h7.Next();
        w[i] = tone * (1.0f + 0.12f * wobble.Next()) + 0.05f * hiss.Next(noise.Next(), 2500.0f);
    }
    w.CrossFadeInto(1.0f);
    return w.Normalised(0.4f);
}

std::vector<float> HitTick(float sr)
{
    ClipWriter w(sr, 0.04f);
    Noise noise(11);
    LowPass body(sr);
    Phasor ping(3200.0f, sr);
    for (size_t i = 0; i < w.Size(); ++i)
    {
        const float t = w.Time(i);
        const float n = noise.Next();
        const float bright = n - body.Next(n, 1500.0f);
        w[i] = 0.6f * bright * Percussive(t, 0.0005f, 0.005f) +
               0.5f * ping.Next() * Percussive(t, 0.001f, 0.009f);
    }
    return w.Normalised(0.4f);
}

std::vector<float> PlusPop(float sr)
{
    ClipWriter w(sr, 0.1f);
    Oscillator osc(sr);
    for (size_t i = 0; i < w.Size(); ++i)
    {
        const float t = w.Time(i);
        w[i] = osc.Sine(Glide(520.0f, 1400.0f, t / 0.05f)) * Percussive(t, 0.003f, 0.025f);
    }
    return w.Normalised(0.35f);
}

std::vector<float> Pickup(float sr)
{
    ClipWriter w(sr, 0.3f);
    const float notes[] = {1318.5f, 1975.5f};
    for (int k = 0; k < 2; ++k)
    {
        Oscillator osc(sr);
        // The second note enters 70 ms after the first, which still rings under it.
        const float start = 0.07f * static_cast<float>(k);
        for (size_t i = static_cast<size_t>(start * sr); i < w.Size(); ++i)
        {
            const float t = w.Time(i) - start;
            w[i] += (0.7f * osc.Triangle(notes[k]) * 0.5f + 0.5f * std::sin(TAU * notes[k] * t)) *
                    Percussive(t, 0.002f, 0.05f);
        }
    }
    return w.Normalised(0.35f);
}

std::vector<float> StashDrip(float sr)
{
    ClipWriter w(sr, 0.14f);
    Oscillator osc(sr);
    for (size_t i = 0; i < w.Size(); ++i)
    {
        const float t = w.Time(i);
        const float hz = Glide(1100.0f, 620.0f, t / 0.06f);
        w[i] = (osc.Sine(hz) + 0.15f * std::sin(TAU * 2.0f * hz * t)) * Percussive(t, 0.002f, 0.03f);
    }
    return w.Normalised(0.38f);
}

std::vector<float> UnlockFanfare(float sr)
{
    ClipWriter w(sr, 1.6f);
    const float notes[] = {523.25f, 659.26f, 783.99f, 1046.5f};
    for (int k = 0; k < 4; ++k)
        w.Bell(0.11f * static_cast<float>(k), notes[k], k == 3 ? 0.9f : 0.7f, k == 3 ? 0.35f : 0.18f);
    // A soft chord under the last note.
    Phasor c(261.63f, sr), e(329.63f, sr), g(392.0f, sr);
    // 0.33 s is when the fourth bell strikes (3 * 0.11), and 0.33 + 1.27 is the clip's 1.6 s, so
    // the chord's release reaches zero at the very end.
    for (size_t i = static_cast<size_t>(0.33f * sr); i < w.Size(); ++i)
    {
        const float t = w.Time(i) - 0.33f;
        w[i] += 0.25f * (c.Next() + e.Next() + g.Next()) * Adsr(t, 1.27f, 0.08f, 0.3f, 0.6f, 0.7f);
    }
    return w.Normalised(0.5f);
}

// Brass: a saw through a low-pass that opens with the note.
void BrassNote(ClipWriter& w, float start, float length, float hz, float gain)
{
    Oscillator osc(w.Rate()), vibrato(w.Rate());
    LowPass filter(w.Rate());
    const size_t first = static_cast<size_t>(start * w.Rate());
    const size_t count = static_cast<size_t>(length * w.Rate());
    for (size_t i = 0; i < count && first + i < w.Size(); ++i)
    {
        const float t = w.Time(i);
        // The release is at most half the note: 0.1 s for a note of 0.2 s, 0.4 s for the held
        // chord.
        const float env = Adsr(t, length, 0.03f, 0.12f, 0.7f, std::min(0.4f, length * 0.5f));
        // Vibrato comes in after 0.3 s, so the short notes stay plain. Its oscillator is first
        // stepped then and starts from zero, so the pitch does not jump.
        const float wobble = t > 0.3f ? 1.0f + 0.004f * vibrato.Sine(5.0f) : 1.0f;
        w[first + i] += gain * env * filter.Next(osc.Saw(hz * wobble), 400.0f + 3000.0f * env);
    }
}

std::vector<float> LevelUpFanfare(float sr)
{
    ClipWriter w(sr, 2.8f);
    BrassNote(w, 0.0f, 0.2f, 392.0f, 0.6f);
    BrassNote(w, 0.18f, 0.2f, 523.25f, 0.6f);
    BrassNote(w, 0.36f, 0.2f, 659.26f, 0.6f);
    // The held chord ends at 0.54 + 2.2 = 2.74 s, inside the 2.8 s clip.
    for (float hz : {523.25f, 659.26f, 783.99f, 1046.5f})
        BrassNote(w, 0.54f, 2.2f, hz, 0.4f);
    w.Bell(0.54f, 2093.0f, 0.3f, 0.4f);
    w.Bell(0.7f, 2637.0f, 0.2f, 0.4f);
    return w.Normalised(0.55f);
}

std::vector<float> UpgradeBought(float sr)
{
    ClipWriter w(sr, 0.9f);
    w.Chirp(0.28f, 300.0f, 1500.0f, 0.25f, 0.6f, {0.01f, 0.05f, 0.8f, 0.08f});
    w.Bell(0.22f, 1568.0f, 0.6f, 0.15f);
    w.Bell(0.32f, 2093.0f, 0.6f, 0.2f);
    return w.Normalised(0.45f);
}

std::vector<float> ShuttleThruster(float sr)
{
    // The spare 0.25 s is the cross-fade. The 55 Hz drone and 8 Hz flutter fit whole cycles into
    // the 1 s loop and meet themselves in phase.
    ClipWriter w(sr, 1.25f);
    Noise noise(23);
    LowPass rumble(sr), rumble2(sr), hiss(sr);
    Oscillator drone(sr);
    Phasor flutter(8.0f, sr);
    for (size_t i = 0; i < w.Size(); ++i)
    {
        const float n = noise.Next();
        // Two low-passes in a row cut the highs more steeply than one; they also take away level,
        // hence the factor 3 below.
        const float low = rumble2.Next(rumble.Next(n, 320.0f), 320.0f);
        w[i] = (3.0f * low + 0.08f * hiss.Next(n, 2500.0f) + 0.2f * drone.Triangle(55.0f)) *
               (1.0f + 0.1f * flutter.Next());
    }
    w.CrossFadeInto(1.0f);
    return w.Normalised(0.35f);
}

// A whoosh whose filter sweeps, a servo tone and, closing, a thunk at the end.
std::vector<float> Door(float sr, bool opening)
{
    ClipWriter w(sr, 0.55f);
    Noise noise(opening ? 31u : 37u);
    LowPass filter(sr);
    Oscillator servo(sr);
    for (size_t i = 0; i < w.Size(); ++i)
    {
        const float t = w.Time(i);
        // The movement is done at 0.45 s: `k` stops at 1, where `shape` has fallen to practically
        // zero, and the last 0.1 s is left to the thunk.
        const float k = std::min(1.0f, t / 0.45f);
        const float sweep = opening ? k : 1.0f - k;
        const float shape = std::sin(3.14159f * k);
        w[i] = filter.Next(noise.Next(), Glide(300.0f, 2500.0f, sweep)) * shape * 1.5f +
               0.15f * servo.Sine(Glide(180.0f, 300.0f, sweep)) * shape;
        // The thunk strikes at 0.42 s; Percussive returns 0 for the negative times before it.
        if (!opening)
            w[i] += 0.8f * std::sin(TAU * 70.0f * (t - 0.42f)) * Percussive(t - 0.42f, 0.002f, 0.04f);
    }
    return w.Normalised(0.4f);
}

std::vector<float> OxygenAlarm(float sr)
{
    ClipWriter w(sr, 0.32f);
    for (float start : {0.0f, 0.16f})
    {
        Phasor f1(880.0f, sr), f3(2640.0f, sr);
        for (size_t i = static_cast<size_t>(start * sr); i < w.Size(); ++i)
        {
            const float t = w.Time(i) - start;
            // Each beep lasts 0.11 s and the next starts at 0.16 s. The clip ends 0.05 s after the
            // second, so clips played end to end keep an even beat.
            if (t > 0.11f)
                break;
            w[i] += (f1.Next() + 0.3f * f3.Next()) * Adsr(t, 0.11f, 0.005f, 0.02f, 0.8f, 0.02f);
        }
    }
    return w.Normalised(0.4f);
}

// Two thumps, lub-dub. Under each low thump sit odd partials of its falling pitch and a short knock
// of filtered noise, which a phone speaker plays and from which the ear rebuilds the thump.
std::vector<float> Heartbeat(float sr)
{
    ClipWriter w(sr, 0.6f);
    const float starts[] = {0.0f, 0.22f};
    const float gains[] = {1.0f, 0.7f};
    for (int k = 0; k < 2; ++k)
    {
        Oscillator osc(sr), p5(sr), p7(sr), p9(sr);
        Noise noise(k ? 61u : 59u);
        LowPass knockLow(sr), knockHigh(sr);
        for (size_t i = static_cast<size_t>(starts[k] * sr); i < w.Size(); ++i)
        {
            const float t = w.Time(i) - starts[k];
            const float hz = Glide(k ? 55.0f : 65.0f, 40.0f, t / 0.12f);
            const float n = noise.Next();
            const float knock = knockLow.Next(n, 1400.0f) - knockHigh.Next(n, 350.0f);
            w[i] += gains[k] *
                    (0.4f * osc.Sine(hz) * Percussive(t, 0.006f, 0.05f) +
                     (0.5f * p5.Sine(hz * 5.0f) + 0.4f * p7.Sine(hz * 7.0f) + 0.3f * p9.Sine(hz * 9.0f)) *
                         Percussive(t, 0.004f, 0.045f) +
                     3.0f * knock * Percussive(t, 0.002f, 0.025f));
        }
    }
    return w.Normalised(0.6f);
}

// A falling sting: a saw with its octave and twelfth through a closing filter, over a breath of mid
// noise; the partials keep it heard on a phone as the pitch falls below what its speaker plays.
std::vector<float> Death(float sr)
{
    ClipWriter w(sr, 2.2f);
    Oscillator osc(sr), octave(sr), third(sr);
    LowPass tone(sr), airLow(sr), airHigh(sr);
    Noise noise(41);
    for (size_t i = 0; i < w.Size(); ++i)
    {
        const float t = w.Time(i);
        const float env = Adsr(t, 2.2f, 0.02f, 0.3f, 0.7f, 1.2f);
        const float hz = Glide(392.0f, 98.0f, t / 1.6f);
        const float n = noise.Next();
        w[i] = env *
               (tone.Next(0.6f * osc.Saw(hz) + 0.7f * octave.Sine(hz * 2.0f) + 0.4f * third.Sine(hz * 3.0f),
                          2600.0f - 1200.0f * std::min(1.0f, t)) +
                0.6f * (airLow.Next(n, 1800.0f) - airHigh.Next(n, 400.0f)));
    }
    return w.Normalised(0.5f);
}

std::vector<float> Revival(float sr)
{
    ClipWriter w(sr, 1.8f);
    w.Chirp(0.8f, 196.0f, 784.0f, 0.7f, 0.35f, {0.1f, 0.2f, 0.7f, 0.3f});
    const float notes[] = {392.0f, 493.88f, 587.33f, 783.99f};
    for (int k = 0; k < 4; ++k)
        w.Bell(0.3f + 0.15f * static_cast<float>(k), notes[k], 0.5f, 0.25f);
    return w.Normalised(0.45f);
}

std::vector<float> UiClick(float sr)
{
    ClipWriter w(sr, 0.025f);
    Noise noise(53);
    Phasor tone(1800.0f, sr);
    for (size_t i = 0; i < w.Size(); ++i)
    {
        const float t = w.Time(i);
        w[i] = tone.Next() * Percussive(t, 0.0005f, 0.004f) +
               0.3f * noise.Next() * Percussive(t, 0.0002f, 0.0015f);
    }
    return w.Normalised(0.3f);
}

// Calm and slow: four pad chords of eight seconds each, swelling into one another, and a few quiet
// bells. A soft root below and the chord's other three voices in the middle, each with a few partials,
// so that a phone speaker carries the harmony; sines only, and nothing in it sits near the laser's tone.
std::vector<float> AmbientMusic(float sr)
{
    constexpr float CHORD_SECONDS = 8.0f;
    constexpr float RING_SECONDS = 3.0f;
    constexpr float LASER_HZ = 180.0f;
    const float chords[4][4] = {{130.81f, 392.0f, 493.88f, 659.26f},
                                {110.0f, 329.63f, 392.0f, 523.25f},
                                {87.31f, 261.63f, 329.63f, 440.0f},
                                {98.0f, 293.66f, 329.63f, 493.88f}};
    const float loopSeconds = 4 * CHORD_SECONDS;
    ClipWriter w(sr, loopSeconds + RING_SECONDS + 1.0f);
    const float length = CHORD_SECONDS + RING_SECONDS;
    for (int c = 0; c < 4; ++c)
        for (int v = 0; v < 4; ++v)
        {
            const float hz = chords[c][v];
            const bool root = v == 0;
            // The root's octave of F (174.6 Hz) would sit on the laser's tone.
            const float octaveGain = std::abs(hz * 2.0f - LASER_HZ) < 20.0f ? 0.0f : (root ? 0.5f : 0.3f);
            const float gain = root ? 0.07f : 0.1f;
            Phasor low(hz * 0.9985f, sr), high(hz * 1.0015f, sr), octave(hz * 2.0f, sr),
                twelfth(hz * 3.0f, sr);
            const size_t first = static_cast<size_t>(static_cast<float>(c) * CHORD_SECONDS * sr);
            for (size_t i = 0; i < static_cast<size_t>(length * sr); ++i)
            {
                const float env = Adsr(w.Time(i), length, 2.5f, 1.0f, 0.8f, RING_SECONDS + 1.0f);
                w[first + i] +=
                    gain * env *
                    (low.Next() + high.Next() + octaveGain * octave.Next() + 0.12f * twelfth.Next());
            }
        }
    // Sparse bells on a pentatonic scale, at fixed moments.
    const float bellTimes[] = {1.5f, 5.2f, 9.8f, 12.1f, 17.4f, 21.0f, 24.6f, 28.3f, 30.2f};
    const float bellNotes[] = {659.26f, 783.99f, 523.25f, 880.0f, 587.33f,
                               659.26f, 523.25f, 783.99f, 587.33f};
    for (size_t b = 0; b < std::size(bellTimes); ++b)
        w.Bell(bellTimes[b], bellNotes[b], 0.16f, 0.6f);
    w.FoldInto(loopSeconds);
    return w.Normalised(0.3f);
}
} // namespace

SoundBank SoundBank::Synthesise(int sampleRate)
{
    SoundBank bank;
    bank.m_SampleRate = sampleRate;
    const float sr = static_cast<float>(sampleRate);
    struct Recipe
    {
        const char* Name;
        std::function<std::vector<float>(float)> Make;
        bool Loop;
    };
    // The flag only marks a clip as looping; the function itself must make the ends meet, as the
    // three marked true do. The order here decides the clips' indices.
    const Recipe recipes[] = {
        {Sounds::LASER_HUM, LaserHum, true},
        {Sounds::HIT_TICK, HitTick, false},
        {Sounds::PLUS_POP, PlusPop, false},
        {Sounds::PICKUP, Pickup, false},
        {Sounds::STASH_DRIP, StashDrip, false},
        {Sounds::UNLOCK_FANFARE, UnlockFanfare, false},
        {Sounds::LEVEL_UP_FANFARE, LevelUpFanfare, false},
        {Sounds::UPGRADE_BOUGHT, UpgradeBought, false},
        {Sounds::SHUTTLE_THRUSTER, ShuttleThruster, true},
        {Sounds::DOOR_OPEN, [](float r) { return Door(r, true); }, false},
        {Sounds::DOOR_CLOSE, [](float r) { return Door(r, false); }, false},
        {Sounds::OXYGEN_ALARM, OxygenAlarm, false},
        {Sounds::HEARTBEAT, Heartbeat, false},
        {Sounds::DEATH, Death, false},
        {Sounds::REVIVAL, Revival, false},
        {Sounds::UI_CLICK, UiClick, false},
        {Sounds::AMBIENT_MUSIC, AmbientMusic, true},
    };
    for (const Recipe& r : recipes)
        bank.Add({r.Name, r.Make(sr), r.Loop});
    return bank;
}

// Compares exactly, from the front, so the first of two clips with the same name wins.
int SoundBank::IndexOf(std::string_view name) const
{
    for (size_t i = 0; i < m_Clips.size(); ++i)
        if (m_Clips[i].Name == name)
            return static_cast<int>(i);
    return -1;
}

// The pointer goes into the bank's vector, so a later Add may invalidate it; an index stays good,
// since clips are only appended.
const SoundClip* SoundBank::Find(std::string_view name) const
{
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &m_Clips[static_cast<size_t>(index)];
}

// Names are not checked for duplicates: a second clip of the same name can be reached only by the
// index returned here.
int SoundBank::Add(SoundClip clip)
{
    m_Clips.push_back(std::move(clip));
    return static_cast<int>(m_Clips.size()) - 1;
}
