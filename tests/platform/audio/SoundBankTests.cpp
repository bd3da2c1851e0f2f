// The synthesised sounds: every named clip is made, audible, bounded and of a sensible length; the loops
// wrap without a click; the laser hum carries the tone the window test listens for; each keeps its
// share of energy above 300 Hz, where a phone speaker plays.

#include "platform/audio/SoundBank.h"
#include "platform/audio/SoundNames.h"
#include "support/AudioStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Measures a bank of synthesised clips by their samples: peak, RMS, length, steps between
// neighbours, tone amplitude and share of energy. Bank() builds one bank at its first call and
// hands that same one to the tests, which only read it. One table holds the expected loop flag and
// length range of the clips, and the first two tests walk it. A later test makes banks of its own
// to compare contents and sample rate, and the last one feeds plain sines to the energy measure
// that the phone-speaker test relies on.
const SoundBank& Bank()
{
    static const SoundBank bank = SoundBank::Synthesise();
    return bank;
}

struct ClipCase
{
    const char* Name;
    bool Loop;
    double MinSeconds, MaxSeconds;
};

// A clip added to the bank needs a row here, because the first test compares the two counts.
// Together with the lookup of each name this shows that table and bank hold the same clips, as
// long as no name stands here twice.
const ClipCase CLIPS[] = {
    {Sounds::LASER_HUM, true, 0.5, 2.0},         {Sounds::HIT_TICK, false, 0.01, 0.1},
    {Sounds::PLUS_POP, false, 0.03, 0.2},        {Sounds::PICKUP, false, 0.1, 0.5},
    {Sounds::STASH_DRIP, false, 0.05, 0.3},      {Sounds::UNLOCK_FANFARE, false, 0.8, 2.5},
    {Sounds::LEVEL_UP_FANFARE, false, 1.5, 4.0}, {Sounds::UPGRADE_BOUGHT, false, 0.3, 1.5},
    {Sounds::SHUTTLE_THRUSTER, true, 0.5, 2.0},  {Sounds::DOOR_OPEN, false, 0.2, 1.0},
    {Sounds::DOOR_CLOSE, false, 0.2, 1.0},       {Sounds::OXYGEN_ALARM, false, 0.1, 0.6},
    {Sounds::HEARTBEAT, false, 0.3, 1.0},        {Sounds::DEATH, false, 1.0, 3.0},
    {Sounds::REVIVAL, false, 0.8, 2.5},          {Sounds::UI_CLICK, false, 0.005, 0.05},
    {Sounds::AMBIENT_MUSIC, true, 20.0, 40.0},
};
} // namespace

TEST(SoundBankTest, EveryClipIsMadeAudibleBoundedAndOfItsLength)
{
    // A wrong count is reported but does not end the test, so the rows are still checked one by
    // one.
    EXPECT_EQ(Bank().Count(), std::size(CLIPS));
    for (const ClipCase& c : CLIPS)
    {
        SCOPED_TRACE(c.Name);
        const SoundClip* clip = Bank().Find(c.Name);
        // Must stop the test on null, since the lines below read through the pointer.
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Loop, c.Loop);
        // Without the cast both sides are integers and the fraction is lost: 2400 samples at a
        // rate of 48000 would give 0 instead of 0.05.
        const double seconds = double(clip->Samples.size()) / Bank().SampleRate();
        EXPECT_GE(seconds, c.MinSeconds);
        EXPECT_LE(seconds, c.MaxSeconds);
        const float peak = Peak(clip->Samples.data(), clip->Samples.size());
        EXPECT_GT(peak, 0.2f) << "too quiet to hear";
        EXPECT_LE(peak, 0.6f) << "leaves too little room for the other voices";
        // Comparisons with NaN are false, so a limit on the peak need not catch one; each sample
        // is tested by itself. The first bad sample ends the test, which avoids one failure line
        // per sample.
        for (float s : clip->Samples)
            ASSERT_TRUE(std::isfinite(s));
        // One lone spike could pass the peak limits. A single sample of 0.5 in 48000 has an RMS of
        // about 0.0023 and fails here.
        EXPECT_GT(Rms(clip->Samples.data(), clip->Samples.size()), 0.01);
    }
}

TEST(SoundBankTest, LoopsWrapWithoutAJumpAndOneShotsEndInSilence)
{
    for (const ClipCase& c : CLIPS)
    {
        SCOPED_TRACE(c.Name);
        const std::vector<float>& s = Bank().Find(c.Name)->Samples;
        // The clip's own steepest step sets the limit for its wrap, so a bright loop may jump
        // further than a smooth one. With a largest step of 0.04 the two ends may lie up to 0.06
        // apart.
        float largestStep = 0.0f;
        for (size_t i = 1; i < s.size(); ++i)
            largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        // Playback of a loop goes from the last sample to the first, so that pair is one more step
        // of the wave. A one-shot is held only to a quiet end.
        if (c.Loop)
            EXPECT_LE(std::abs(s.front() - s.back()), largestStep * 1.5f) << "the wrap clicks";
        else
            EXPECT_LT(std::abs(s.back()), 0.02f) << "a one-shot that stops short of silence clicks";
    }
}

TEST(SoundBankTest, TheLaserHumCarriesItsToneAndTheMusicDoesNot)
{
    const int rate = Bank().SampleRate();
    const std::vector<float>& hum = Bank().Find(Sounds::LASER_HUM)->Samples;
    const std::vector<float>& music = Bank().Find(Sounds::AMBIENT_MUSIC)->Samples;
    // A fifth of a second holds exactly 36 cycles of 180 Hz, so the tone fills the window with
    // whole periods.
    const size_t window = size_t(rate) / 5;
    const double humTone = ToneAmplitude(hum.data(), window, 180.0, rate);
    EXPECT_GT(humTone, 0.1);
    // Takes the loudest window, not the average, so that one short passage near 180 Hz counts in
    // full.
    double musicTone = 0.0;
    // The condition keeps each window inside the clip; a tail shorter than one window is not
    // measured.
    for (size_t at = 0; at + window <= music.size(); at += window)
        musicTone = std::max(musicTone, ToneAmplitude(music.data() + at, window, 180.0, rate));
    EXPECT_LT(musicTone, humTone / 10.0) << "the music would hide the hum from the window test";
}

TEST(SoundBankTest, TheBankIsTheSameAtEveryStartAndFollowsItsRate)
{
    const SoundBank again = SoundBank::Synthesise();
    // Compares the samples exactly, with no tolerance, so a seed that varies or state left over
    // from the first synthesis would show.
    EXPECT_EQ(again.Find(Sounds::SHUTTLE_THRUSTER)->Samples, Bank().Find(Sounds::SHUTTLE_THRUSTER)->Samples);
    const SoundBank cd = SoundBank::Synthesise(44100);
    EXPECT_EQ(cd.SampleRate(), 44100);
    // 44100 samples at 44100 per second last one second. A length fixed in samples instead of time
    // would not follow the rate.
    EXPECT_EQ(cd.Find(Sounds::LASER_HUM)->Samples.size(), 44100u);
    EXPECT_EQ(cd.IndexOf("no such sound"), -1);
}

// A phone speaker gives almost nothing below 300 Hz: every sound keeps most of its energy above that,
// the low ones (the hum, the heartbeat, the death sting, the music) through harmonics of their own.
TEST(SoundBankTest, EverySoundCarriesItsShareOfEnergyAboveWhatAPhoneSpeakerDrops)
{
    const std::pair<const char*, double> minimumShare[] = {
        {Sounds::LASER_HUM, 0.55},        {Sounds::HIT_TICK, 0.95},       {Sounds::PLUS_POP, 0.95},
        {Sounds::PICKUP, 0.95},           {Sounds::STASH_DRIP, 0.95},     {Sounds::UNLOCK_FANFARE, 0.9},
        {Sounds::LEVEL_UP_FANFARE, 0.95}, {Sounds::UPGRADE_BOUGHT, 0.95}, {Sounds::SHUTTLE_THRUSTER, 0.1},
        {Sounds::DOOR_OPEN, 0.65},        {Sounds::DOOR_CLOSE, 0.35},     {Sounds::OXYGEN_ALARM, 0.95},
        {Sounds::HEARTBEAT, 0.5},         {Sounds::DEATH, 0.6},           {Sounds::REVIVAL, 0.85},
        {Sounds::UI_CLICK, 0.95},         {Sounds::AMBIENT_MUSIC, 0.65},
    };
    EXPECT_EQ(std::size(minimumShare), Bank().Count()) << "every sound has its row";
    for (const auto& [name, minimum] : minimumShare)
    {
        const std::vector<float>& s = Bank().Find(name)->Samples;
        EXPECT_GE(EnergyShareAbove(s.data(), s.size(), 300.0, Bank().SampleRate()), minimum) << name;
    }
}

TEST(SoundBankTest, TheEnergyShareReadsAToneOnEitherSideOfTheLine)
{
    // As many samples as the rate make one second, so both tones run through whole cycles.
    const int rate = 48000;
    std::vector<float> low(rate), mixed(rate);
    for (int i = 0; i < rate; ++i)
    {
        const double t = double(i) / rate;
        low[size_t(i)] = float(std::sin(2.0 * 3.14159265358979 * 100.0 * t));
        mixed[size_t(i)] = low[size_t(i)] + float(std::sin(2.0 * 3.14159265358979 * 1000.0 * t));
    }
    EXPECT_LT(EnergyShareAbove(low.data(), low.size(), 300.0, rate), 0.01);
    // Two sines of equal amplitude carry equal energy, and only the 1000 Hz one lies above the
    // line: 1 part of 2, or 0.5.
    EXPECT_NEAR(EnergyShareAbove(mixed.data(), mixed.size(), 300.0, rate), 0.5, 0.02);
}
