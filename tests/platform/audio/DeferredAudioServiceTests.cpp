// The window's stand-in while the sounds are still being made: what lasts (loops, bus volumes, the pause)
// reaches the device when it arrives; one-shots asked for before that are dropped; afterwards every call
// goes straight through under the handles the game already holds.

#include "platform/audio/DeferredAudioService.h"
#include "platform/audio/RecordingAudioService.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Makes calls on the deferred service before and after a device is attached, and uses a recording
// service as the device to see what reaches it. Loops and settings have to be remembered until
// Attach, which hands over their latest state rather than the calls that led to it. The second
// test attaches no device at all and checks that the service still answers by itself.
TEST(DeferredAudioServiceTest, TheDeviceTakesOverWhatLastsAndTheGamesHandlesKeepWorking)
{
    DeferredAudioService audio;
    audio.PlayOneShot("tick", AudioBus::Effects, 1.0f, 1.0f);
    const LoopHandle music = audio.StartLoop("music", AudioBus::Music, 0.5f, 1.0f);
    const LoopHandle stopped = audio.StartLoop("hum", AudioBus::Effects, 1.0f, 1.0f);
    audio.StopLoop(stopped);
    audio.AdjustLoop(music, 0.25f, 1.5f);
    audio.SetBusVolume(AudioBus::Music, 0.0f);
    audio.Pause();
    EXPECT_TRUE(audio.IsPaused());
    EXPECT_EQ(audio.BusVolume(AudioBus::Music), 0.0f);

    auto device = std::make_unique<RecordingAudioService>();
    // Taken before the move, because the pointer is empty afterwards; the device lives on inside
    // the deferred service.
    RecordingAudioService& heard = *device;
    audio.Attach(std::move(device));
    EXPECT_TRUE(heard.OneShots("tick").empty()) << "a one-shot from before has passed";
    ASSERT_NE(heard.SoundingLoop("music"), nullptr);
    // The adjusted 0.25 and 1.5 arrive, not the 0.5 and 1.0 the loop was started with.
    EXPECT_EQ(heard.SoundingLoop("music")->Volume, 0.25f);
    EXPECT_EQ(heard.SoundingLoop("music")->Pitch, 1.5f);
    EXPECT_EQ(heard.SoundingLoop("hum"), nullptr) << "a loop stopped before the device came never starts";
    EXPECT_EQ(heard.BusVolume(AudioBus::Music), 0.0f);
    EXPECT_TRUE(heard.IsPaused());

    audio.Resume();
    EXPECT_FALSE(heard.IsPaused());
    audio.AdjustLoop(music, 0.75f, 1.0f);
    EXPECT_EQ(heard.SoundingLoop("music")->Volume, 0.75f) << "the handle from before the device still works";
    audio.StopLoop(music);
    EXPECT_EQ(heard.SoundingLoop("music"), nullptr);
    audio.PlayOneShot("tick", AudioBus::Effects, 1.0f, 1.0f);
    EXPECT_EQ(heard.OneShots("tick").size(), 1u);
}

TEST(DeferredAudioServiceTest, NoDeviceLeavesTheGameSilentAndKeepsItsAnswers)
{
    DeferredAudioService audio;
    const LoopHandle loop = audio.StartLoop("music", AudioBus::Music, 1.0f, 1.0f);
    audio.SetBusVolume(AudioBus::Effects, 0.3f);
    audio.Attach(nullptr);
    // A null device counts as an answer too: the wait is over and later calls have nowhere to go.
    EXPECT_TRUE(audio.IsAttached());
    audio.AdjustLoop(loop, 0.5f, 1.0f);
    audio.StopLoop(loop);
    audio.PlayOneShot("tick", AudioBus::Effects, 1.0f, 1.0f);
    EXPECT_EQ(audio.BusVolume(AudioBus::Effects), 0.3f);
    // A new loop still gets a valid handle, so callers need no special case for silence.
    EXPECT_TRUE(static_cast<bool>(audio.StartLoop("hum", AudioBus::Effects, 1.0f, 1.0f)));
}
} // namespace
