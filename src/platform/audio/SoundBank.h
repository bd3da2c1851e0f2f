#pragma once
// Every sound of the game, synthesised in code when the bank is made (oscillators, noise, envelopes,
// simple filters): no sound files are shipped. Clips are mono float samples in [-1, 1] at the bank's
// rate; a looping clip is made seamless (its tail is cross-faded into its head), so it can wrap at any
// length without a click.

#include <string>
#include <string_view>
#include <vector>

struct SoundClip
{
    std::string Name;
    std::vector<float> Samples;
    bool Loop = false;
};

class SoundBank
{
  public:
    static constexpr int DEFAULT_SAMPLE_RATE = 48000;

    // Makes every clip named in SoundNames.h.
    static SoundBank Synthesise(int sampleRate = DEFAULT_SAMPLE_RATE);

    int SampleRate() const { return m_SampleRate; }
    size_t Count() const { return m_Clips.size(); }
    const SoundClip& Clip(int index) const { return m_Clips[static_cast<size_t>(index)]; }
    // -1 for a name the bank does not have.
    int IndexOf(std::string_view name) const;
    const SoundClip* Find(std::string_view name) const;

    // For tests and tools that mix clips of their own.
    int Add(SoundClip clip);

  private:
    int m_SampleRate = DEFAULT_SAMPLE_RATE;
    std::vector<SoundClip> m_Clips;
};
