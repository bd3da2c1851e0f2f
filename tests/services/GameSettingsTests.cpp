// The player's settings: each switch reaches its service the moment it flips, the reminders are
// cancelled and set again, quiet hours decide whether a night reminder moves to the morning, and what was
// chosen survives a restart and is in force before the launch sets the reminders.

#include "../presentation/MenuGame.h"

#include "platform/render/TextLabel.h"
#include "platform/ui/Image.h"
#include "services/GameSettings.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

namespace
{
using namespace std::chrono_literals;

// Tries the motor instead of reading a setting: it asks the engine for one pop and sees whether
// the count rose by one. Comparing with the count before makes it usable repeatedly in one game.
bool VibrationReachesTheMotor(MenuGame& g)
{
    const int before = g.Haptics->PopCount();
    g.Engine->Haptics().Pop();
    return g.Haptics->PopCount() == before + 1;
}

// ServiceOn looks at the service itself and not at GameSettings, so a switch that merely stored
// its value would be caught.
struct SwitchCase
{
    GameSetting Setting;
    const char* Name;
    std::function<bool(MenuGame&)> ServiceOn;
};

// Quiet hours are absent because they change when reminders fire and turn no service on or off;
// they have a test of their own.
const SwitchCase SWITCHES[] = {
    {GameSetting::SoundEffects, "sound effects",
     [](MenuGame& g) { return g.Engine->Audio().BusVolume(AudioBus::Effects) == 1.0f; }},
    {GameSetting::Music, "music",
     [](MenuGame& g) { return g.Engine->Audio().BusVolume(AudioBus::Music) == 1.0f; }},
    {GameSetting::Vibration, "vibration", VibrationReachesTheMotor},
    {GameSetting::DailyReminders, "daily reminders",
     [](MenuGame& g) { return g.Notifications->Pending.size() == 3; }},
};

TEST(GameSettingsTest, EachSwitchReachesItsServiceAtOnceAndBack)
{
    MenuGame game;
    GameSettings settings(*game.Engine);
    // Each pass ends with its switch on again, so the cases do not disturb one another and the
    // reminders are pending when the loop is done.
    for (const SwitchCase& c : SWITCHES)
    {
        ASSERT_TRUE(c.ServiceOn(game)) << c.Name << " starts on";
        settings.Set(c.Setting, false);
        EXPECT_FALSE(settings.IsOn(c.Setting)) << c.Name;
        EXPECT_FALSE(c.ServiceOn(game)) << c.Name << " off reaches its service";
        settings.Set(c.Setting, true);
        EXPECT_TRUE(c.ServiceOn(game)) << c.Name << " on again reaches its service";
    }
    settings.Set(GameSetting::DailyReminders, false);
    EXPECT_TRUE(game.Notifications->Pending.empty()) << "off cancels all three";
    // Flipping quiet hours normally sets the reminders anew, so that path has to respect that they
    // are switched off.
    settings.Set(GameSetting::QuietHours, false);
    EXPECT_TRUE(game.Notifications->Pending.empty()) << "quiet hours do not bring the reminders back";
}

// 23:00 today, local time: inside the quiet hours.
MenuGame::TimePoint LateEvening()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    local.tm_hour = 23;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime work out whether summer time applies at 23:00, as the value taken over from the
    // current time may not hold for that hour.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

int LocalHour(MenuGame::TimePoint time)
{
    std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_hour;
}

TEST(GameSettingsTest, QuietHoursOffKeepsANightReminderAtItsHourAndOnMovesItToTheMorning)
{
    const MenuGame::TimePoint evening = LateEvening();
    // The game's clock stands still at 23:00, so the fire times can be compared exactly, without
    // allowing for the time the test takes.
    MenuGame game({}, [evening] { return evening; });
    ASSERT_EQ(game.Notifications->Pending.size(), 3u);
    EXPECT_EQ(LocalHour(game.Notifications->Pending.at(0).FireTime), 8) << "the launch keeps the quiet hours";

    GameSettings settings(*game.Engine);
    settings.Set(GameSetting::QuietHours, false);
    ASSERT_EQ(game.Notifications->Pending.size(), 3u) << "switching quiet hours sets the reminders anew";
    // Without quiet hours the three fire exactly 24, 48 and 72 hours after the launch, so late in
    // the evening.
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(game.Notifications->Pending.at(id).FireTime, evening + (id + 1) * 24h) << "D" << id + 1;
    settings.Set(GameSetting::QuietHours, true);
    EXPECT_EQ(LocalHour(game.Notifications->Pending.at(2).FireTime), 8);
}

// Names of the rows to tap. Adding " State" or " Icon" to one gives the objects that show its
// value, which the restart test relies on.
const char* ROWS[] = {"Settings Sound Effects", "Settings Music",       "Settings Vibration",
                      "Settings Reminders",     "Settings Quiet Hours", "Settings Text Size"};

TEST(GameSettingsTest, WhatThePanelSetSurvivesARestartAndHoldsBeforeTheLaunchSetsTheReminders)
{
    // Declared outside the inner block, so the save file outlives the first game and the second
    // one can open it.
    ScratchDir dir;
    {
        MenuGame first(dir.Path() / "save.sqlite");
        first.Tap("Settings Button");
        ASSERT_TRUE(first.Object("Settings Panel").ActiveInHierarchy());
        // One tap flips each row from its default: the five switches go off and the text size goes
        // to large.
        for (const char* row : ROWS)
            first.Tap(row);
        EXPECT_EQ(first.Get<TextLabel>("Settings Text Size State").Text(), "LARGE");
        first.Engine->Quit();
    }
    MenuGame second(dir.Path() / "save.sqlite");
    // Checked before the panel is opened, so these values must have been put in force by the
    // launch itself.
    EXPECT_EQ(second.Engine->Audio().BusVolume(AudioBus::Effects), 0.0f);
    EXPECT_EQ(second.Engine->Audio().BusVolume(AudioBus::Music), 0.0f);
    EXPECT_FALSE(VibrationReachesTheMotor(second));
    EXPECT_TRUE(second.Notifications->Pending.empty())
        << "the launch sets no reminder the player switched off";
    EXPECT_FALSE(LocalNotificationHelper::Settings(*second.Engine).QuietHours);
    EXPECT_EQ(second.Engine->TextScale(), GameSettings::LARGE_TEXT_SCALE);

    second.Tap("Settings Button");
    for (const char* row : ROWS)
    {
        const TextLabel& state = second.Get<TextLabel>(std::string(row) + " State");
        // The text size row is the odd one out: after its tap it is at LARGE, shown bold with a
        // filled shape, while the five switches read OFF.
        const bool textSize = std::string(row) == "Settings Text Size";
        EXPECT_EQ(state.Text(), textSize ? "LARGE" : "OFF") << row;
        // Told by more than colour: the word, the weight and the icon's shape.
        EXPECT_EQ(state.IsBold(), textSize) << row;
        EXPECT_EQ(second.Get<Image>(std::string(row) + " Icon").sprite.Name(), textSize ? "Circle" : "Ring")
            << row;
    }
}

TEST(GameSettingsTest, ADamagedSavedSwitchReadsAsOnAndAnUnsetOneLeavesTheServiceAsTheGameHasIt)
{
    MenuGame game;
    PreferenceStore& store = game.Engine->Store();
    GameSettings settings(*game.Engine);
    // A switch is stored as 0 or 1, and 7 is neither; it reads as the default, on, and not as off.
    store.SetInt(GameSettings::KEYS[0], 7);
    EXPECT_TRUE(settings.IsOn(GameSetting::SoundEffects));
    store.SetString(GameSettings::KEYS[1], "loud");
    EXPECT_TRUE(settings.IsOn(GameSetting::Music)) << "a value of the wrong kind reads as the default";
    store.SetInt(GameSettings::TEXT_SIZE_KEY, 9);
    EXPECT_EQ(settings.GetTextSize(), TextSize::Normal);

    // Stops the reminders behind the settings' back, without saving a choice for them. Apply must
    // then act on the saved sound switch and leave the reminders stopped, instead of turning them
    // on because the default is on.
    LocalNotificationHelper::StopSendingNotifications(*game.Engine);
    store.SetInt(GameSettings::KEYS[0], 0);
    settings.Apply();
    EXPECT_EQ(game.Engine->Audio().BusVolume(AudioBus::Effects), 0.0f) << "saved: applied";
    EXPECT_FALSE(LocalNotificationHelper::CanSendNotification(*game.Engine)) << "never saved: left alone";
}
} // namespace
