// The mixer: its voice budget and whom it steals from, loop handles, bus volumes, the limiter, pause and
// resume, and commands it cannot take. Clips of constant level make the mix readable sample by sample.

#include "platform/audio/MixedAudioService.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/RecordingAudioService.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "support/AudioStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace
{
constexpr int FRAMES = 256;

// The default length outlasts these tests: at pitch 1 it fills 187 buffers of 256 frames, so a
// one-shot does not run out while voices are being counted.
SoundClip Constant(const std::string& name, float level, size_t length = 48000, bool loop = false)
{
    return {name, std::vector<float>(length, level), loop};
}

// A bank of constant-level clips with a mixer over it.
struct MixRig
{
    MixRig()
    {
        // One clip more than there are voices, so a newcomer is at hand when the budget is full.
        // Added first, they have ids equal to i, which the tests pass straight to Play. Each level
        // differs (clip 0 is 0.001, clip 9 is 0.010), so the change in the sum tells which voice
        // was taken.
        for (int i = 0; i < Mixer::VOICE_COUNT + 1; ++i)
            m_Bank.Add(Constant("level " + std::to_string(i), 0.001f * float(i + 1)));
        m_Flat = m_Bank.Add(Constant("flat", 0.01f, 48000, true));
        // A clip that changes from sample to sample: with a constant one, a wrong read position
        // after a pause could not be heard.
        std::vector<float> ramp(4801);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = 0.3f * std::sin(float(i) * 0.0131f);
        m_Wave = m_Bank.Add({"wave", ramp, true});
    }

    // The last sample of one rendered buffer: every gain has reached its target by then.
    float Settled()
    {
        Render();
        return m_Out.back();
    }
    const std::vector<float>& Render()
    {
        // The buffer is filled with 1 beforehand, so the mixer has to overwrite every sample, with
        // zeros while paused; one that added to the buffer or left it alone would be found out.
        m_Out.assign(FRAMES, 1.0f);
        m_Mixer.Render(m_Out.data(), FRAMES);
        return m_Out;
    }

    // The bank must stay declared before the mixer, which is built from it. Clips are added after
    // the mixer exists, here and in tests, and still play.
    SoundBank m_Bank;
    Mixer m_Mixer{m_Bank};
    int m_Flat = 0, m_Wave = 0;
    std::vector<float> m_Out;
};

class MixerTest : public testing::Test, public MixRig
{
};
} // namespace

TEST_F(MixerTest, ANewSoundBeyondTheBudgetTakesTheOldestOfTheQuietestOneShots)
{
    for (int i = 0; i < Mixer::VOICE_COUNT; ++i)
        m_Mixer.Play(i, AudioBus::Effects, 1.0f, 1.0f);
    // With 24 voices the levels 0.001 to 0.024 add up to 0.3, low enough for the limiter to pass
    // the sum unchanged, so plain arithmetic holds.
    const float all = Settled();
    EXPECT_EQ(m_Mixer.SoundingVoices(), Mixer::VOICE_COUNT);

    // All equally loud: the first started (level 0.001) gives way to the newcomer (0.025).
    m_Mixer.Play(Mixer::VOICE_COUNT, AudioBus::Effects, 1.0f, 1.0f);
    EXPECT_NEAR(Settled(), all - 0.001f + 0.025f, 1e-6);
    EXPECT_EQ(m_Mixer.SoundingVoices(), Mixer::VOICE_COUNT);

    // A quieter voice goes before an older one: the one at volume 0.5 (level 0.010) is taken.
    MixRig fresh;
    // Quietness goes by the volume asked for, not by what is heard: clip 9 at half volume gives
    // 0.005, still louder than clip 0's 0.001, yet clip 9 is the one that goes.
    for (int i = 0; i < Mixer::VOICE_COUNT; ++i)
        fresh.m_Mixer.Play(i, AudioBus::Effects, i == 9 ? 0.5f : 1.0f, 1.0f);
    const float before = fresh.Settled();
    fresh.m_Mixer.Play(Mixer::VOICE_COUNT, AudioBus::Effects, 1.0f, 1.0f);
    EXPECT_NEAR(fresh.Settled(), before - 0.005f + 0.025f, 1e-6);
}

TEST_F(MixerTest, LoopsAreStolenOnlyWhenEveryVoiceIsALoop)
{
    const LoopHandle quiet = m_Mixer.StartLoop(m_Flat, AudioBus::Effects, 0.01f, 1.0f);
    // The loop holds one voice, so the last of these one-shots finds the budget full and has to
    // take another one-shot's place.
    for (int i = 0; i < Mixer::VOICE_COUNT; ++i)
        m_Mixer.Play(i, AudioBus::Effects, 1.0f, 1.0f);
    Render();
    EXPECT_TRUE(m_Mixer.IsSounding(quiet)) << "a one-shot went first although the loop is quieter";

    std::vector<LoopHandle> loops;
    // The first loops use up the remaining one-shots; only the last one finds nothing but loops
    // and takes the one at volume 0.01.
    for (int i = 0; i < Mixer::VOICE_COUNT; ++i)
        loops.push_back(m_Mixer.StartLoop(m_Flat, AudioBus::Effects, 1.0f, 1.0f));
    Render();
    EXPECT_FALSE(m_Mixer.IsSounding(quiet)) << "the quietest loop goes when nothing else can";
    for (LoopHandle loop : loops)
        EXPECT_TRUE(m_Mixer.IsSounding(loop));
}

TEST_F(MixerTest, ALoopIsAdjustedAndStoppedByItsHandleAndAStaleHandleChangesNothing)
{
    const LoopHandle a = m_Mixer.StartLoop(m_Flat, AudioBus::Effects, 1.0f, 1.0f);
    const LoopHandle b = m_Mixer.StartLoop(m_Flat, AudioBus::Effects, 1.0f, 1.0f);
    EXPECT_TRUE(a && b && !(a == b));
    EXPECT_NEAR(Settled(), 0.02f, 1e-6);

    m_Mixer.AdjustLoop(a, 0.5f, 2.0f);
    // 0.01 at half volume plus the untouched 0.01 gives 0.015; the new pitch cannot show in a
    // constant clip, so it is checked by position instead.
    EXPECT_NEAR(Settled(), 0.015f, 1e-6);
    // Read after a buffer has already been rendered with the new pitch, so the next one advances
    // by a full 2 * 256 = 512 samples.
    const double at = m_Mixer.LoopPosition(a);
    Render();
    EXPECT_NEAR(m_Mixer.LoopPosition(a) - at, 2.0 * FRAMES, 1e-6) << "pitch 2 reads two samples a frame";

    m_Mixer.StopLoop(a);
    // This refers to the rig's own buffer, which the next Render overwrites, so the fade is
    // checked before anything else is rendered.
    const std::vector<float>& fade = Render();
    EXPECT_GT(fade.front(), fade.back()) << "a stop fades over one buffer instead of clicking";
    EXPECT_FALSE(m_Mixer.IsSounding(a));
    // The handle's loop is gone. Had either call reached the other loop, the sum would no longer
    // settle at 0.01; asking for the position gives -1.
    m_Mixer.AdjustLoop(a, 1.0f, 1.0f);
    m_Mixer.StopLoop(a);
    EXPECT_NEAR(Settled(), 0.01f, 1e-6) << "the stale handle touched the other loop";
    EXPECT_TRUE(m_Mixer.IsSounding(b));
    EXPECT_EQ(m_Mixer.LoopPosition(a), -1.0);
}

TEST_F(MixerTest, EachBusHasItsOwnVolume)
{
    m_Mixer.StartLoop(m_Flat, AudioBus::Effects, 1.0f, 1.0f);
    // Effects give 0.01 and music 0.02, so each bus can be read from the sum: halving effects
    // takes off 0.005, muting music takes off 0.02.
    m_Mixer.StartLoop(m_Flat, AudioBus::Music, 2.0f, 1.0f);
    EXPECT_NEAR(Settled(), 0.03f, 1e-6);
    m_Mixer.SetBusVolume(AudioBus::Effects, 0.5f);
    EXPECT_NEAR(Settled(), 0.025f, 1e-6);
    m_Mixer.SetBusVolume(AudioBus::Music, 0.0f);
    EXPECT_NEAR(Settled(), 0.005f, 1e-6);
    EXPECT_EQ(m_Mixer.BusVolume(AudioBus::Music), 0.0f);
    m_Mixer.SetBusVolume(AudioBus::Effects, 7.0f); // asked out of range: taken as full
    EXPECT_EQ(m_Mixer.BusVolume(AudioBus::Effects), 1.0f);
}

TEST_F(MixerTest, TheLimiterKeepsAFullMixBelowFullScaleAndLeavesQuietSoundAlone)
{
    const int loud = m_Bank.Add(Constant("loud", 0.9f));
    // Even at volume 1 these voices would add up to 24 * 0.9 = 21.6, far beyond full scale.
    for (int i = 0; i < Mixer::VOICE_COUNT; ++i)
        m_Mixer.Play(loud, AudioBus::Effects, 4.0f, 1.0f);
    const std::vector<float>& out = Render();
    EXPECT_LT(Peak(out.data(), out.size()), 1.0f);
    // SoftClip of a huge value stands for the ceiling, so the mix is held near it without its
    // number being written down here.
    EXPECT_GT(out.back(), 0.99f * Mixer::SoftClip(1e6f));

    const struct
    {
        float In;
        float Out;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {-0.75f, -0.75f}, {NAN, 0.0f}, {INFINITY, 0.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(Mixer::SoftClip(c.In), c.Out) << c.In;
    float last = 0.0f;
    // Steps of ten percent climb from just above 0.75 to nearly 2. The curve must keep rising,
    // stay under 1 and mirror itself for negative input.
    for (float x = 0.76f; x < 2.0f; x *= 1.1f)
    {
        const float y = Mixer::SoftClip(x);
        EXPECT_GT(y, last);
        EXPECT_LT(y, 1.0f);
        EXPECT_EQ(Mixer::SoftClip(-x), -y);
        last = y;
    }
}

TEST_F(MixerTest, PauseSilencesAtOnceAndResumeGoesOnExactlyWhereItStopped)
{
    Mixer straight(m_Bank);
    // Both mixers get the same commands and only one is paused. The uneven pitches leave the read
    // positions between samples, so a resume that rounded them would differ.
    for (Mixer* m : {&m_Mixer, &straight})
    {
        m->StartLoop(m_Wave, AudioBus::Music, 1.0f, 1.3f);
        m->Play(0, AudioBus::Effects, 1.0f, 0.7f);
    }
    std::vector<float> paused, unpaused;
    auto keep = [](std::vector<float>& into, const std::vector<float>& buffer)
    { into.insert(into.end(), buffer.begin(), buffer.end()); };
    for (int i = 0; i < 3; ++i)
        keep(paused, Render());
    m_Mixer.Pause();
    EXPECT_TRUE(m_Mixer.IsPaused());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Peak(Render().data(), FRAMES), 0.0f) << "paused buffer " << i;
    m_Mixer.Resume();
    // The four silent buffers are not kept: three before the pause and three after it must equal
    // six unbroken ones, sample for sample and without tolerance.
    for (int i = 0; i < 3; ++i)
        keep(paused, Render());

    std::vector<float> buffer(FRAMES);
    for (int i = 0; i < 6; ++i)
    {
        straight.Render(buffer.data(), FRAMES);
        keep(unpaused, buffer);
    }
    EXPECT_EQ(paused, unpaused);
}

TEST_F(MixerTest, NonsenseAsksAreMadeSafeAndAFullQueueDropsAndCounts)
{
    // Five of the seven name a clip the bank has, and each of those takes a voice, even with a
    // volume of NaN or -1. The ids -1 and 999 take none.
    const struct
    {
        int Clip;
        float Volume, Pitch;
    } asks[] = {{m_Flat, NAN, 1.0f},      {m_Flat, -1.0f, 1.0f}, {m_Flat, 1.0f, 0.0f}, {m_Flat, 1.0f, -3.0f},
                {m_Flat, 1.0f, INFINITY}, {-1, 1.0f, 1.0f},      {999, 1.0f, 1.0f}};
    for (const auto& a : asks)
        m_Mixer.Play(a.Clip, AudioBus::Effects, a.Volume, a.Pitch);
    for (int i = 0; i < 4; ++i)
        for (float s : Render())
            ASSERT_TRUE(std::isfinite(s));
    EXPECT_EQ(m_Mixer.SoundingVoices(), 5) << "a clip the bank lacks takes no voice; the rest sound, clamped";

    // Nothing is rendered in this loop, so nothing empties the queue: it fills up and exactly the
    // 10 commands over its size are dropped.
    for (uint32_t i = 0; i < Mixer::QUEUE_SIZE + 10; ++i)
        m_Mixer.Play(0, AudioBus::Effects, 0.0f, 1.0f);
    EXPECT_EQ(m_Mixer.DroppedCommands(), 10u);
    Render();
    m_Mixer.Play(1, AudioBus::Effects, 1.0f, 1.0f);
    Render();
    EXPECT_EQ(m_Mixer.DroppedCommands(), 10u) << "drained, the queue takes commands again";
}

TEST(MixedAudioServiceTest, ClipsArePlayedByNameAndAnUnknownNameIsReportedOnce)
{
    SoundBank bank;
    bank.Add(Constant("beep", 0.02f));
    MixedAudioService audio(std::move(bank));
    std::vector<float> out(FRAMES);
    audio.PlayOneShot("beep", AudioBus::Effects, 1.0f, 1.0f);
    // An unknown clip gives a handle that tests false, so a caller can tell that no loop was
    // started.
    EXPECT_FALSE(audio.StartLoop("nothing", AudioBus::Effects, 1.0f, 1.0f));
    audio.PlayOneShot("nothing", AudioBus::Effects, 1.0f, 1.0f);
    audio.Render(out.data(), FRAMES);
    EXPECT_NEAR(out.back(), 0.02f, 1e-6);
    EXPECT_EQ(audio.GetMixer().SoundingVoices(), 1);
}

TEST(EngineAudioTest, HeadlessRunsRecordIntoTheSilentServiceAndPausingTheAppHoldsTheSound)
{
    Engine engine;
    auto* audio = dynamic_cast<RecordingAudioService*>(&engine.Audio());
    ASSERT_NE(audio, nullptr);
    // Two frames are run first so that the recorded call carries frame 2, not a number it might
    // have by default.
    engine.Frame(1.0 / 60);
    engine.Frame(1.0 / 60);
    audio->PlayOneShot("hit_tick", AudioBus::Effects, 0.5f, 1.2f);
    const LoopHandle hum = audio->StartLoop("laser_hum", AudioBus::Effects, 0.4f, 1.0f);
    audio->AdjustLoop(hum, 0.3f, 1.5f);
    ASSERT_EQ(audio->Calls().size(), 3u);
    // A reference into the recorded list, so it is read before the flood of calls at the end
    // pushes the oldest entries out.
    const AudioCall& tick = audio->Calls().front();
    EXPECT_EQ(tick.Clip, "hit_tick");
    EXPECT_EQ(tick.Volume, 0.5f);
    EXPECT_EQ(tick.Pitch, 1.2f);
    EXPECT_EQ(tick.Frame, 2u);
    ASSERT_NE(audio->SoundingLoop("laser_hum"), nullptr);
    EXPECT_EQ(audio->SoundingLoop("laser_hum")->Pitch, 1.5f);

    engine.SetPaused(true);
    EXPECT_TRUE(audio->IsPaused());
    engine.SetPaused(false);
    EXPECT_FALSE(audio->IsPaused());
    audio->StopLoop(hum);
    EXPECT_EQ(audio->SoundingLoop("laser_hum"), nullptr);

    // Four calls are already recorded: the one-shot and the loop's start, adjustment and stop.
    // Pausing adds none, so filling the list with MAX_CALLS more drops exactly those 4.
    for (size_t i = 0; i < RecordingAudioService::MAX_CALLS; ++i)
        audio->PlayOneShot("ui_click", AudioBus::Effects, 1.0f, 1.0f);
    EXPECT_EQ(audio->Calls().size(), RecordingAudioService::MAX_CALLS);
    EXPECT_EQ(audio->DroppedCalls(), 4u) << "the oldest calls go first";
}
