/*
 * Stores each setting in the preference store and pushes it to the service it governs. Set and
 * SetTextSize write first and apply second, while Apply replays saved values without writing them
 * or rescheduling reminders. No copy is held here, so reads go back to the store.
 */
#include "services/GameSettings.h"

#include "platform/audio/AudioService.h"
#include "platform/core/Engine.h"
#include "platform/save/PreferenceStore.h"
#include "platform/services/Haptics.h"
#include "services/LocalNotificationHelper.h"

namespace
{
// The enum value is the index, so KEYS must keep the order of GameSetting.
const char* KeyOf(GameSetting setting)
{
    return GameSettings::KEYS[static_cast<size_t>(setting)];
}
} // namespace

bool GameSettings::IsOn(GameSetting setting) const
{
    // A switch that was never saved counts as on.
    return m_Engine.Store().GetInt(KeyOf(setting), 1) != 0;
}

void GameSettings::Set(GameSetting setting, bool on)
{
    m_Engine.Store().SetInt(KeyOf(setting), on ? 1 : 0);
    ApplySwitch(setting, on);
    // Either switch refreshes the notifications. IsOn reads the stored reminder switch, so turning
    // quiet hours on while reminders are off still ends in a cancel.
    if (setting == GameSetting::DailyReminders || setting == GameSetting::QuietHours)
    {
        if (IsOn(GameSetting::DailyReminders))
            LocalNotificationHelper::SetDailyReminders(m_Engine);
        else
            LocalNotificationHelper::CancelAllScheduledNotifications(m_Engine);
    }
}

TextSize GameSettings::GetTextSize() const
{
    // Any stored value but 1 reads as Normal, so Large must keep the enum value 1 for SetTextSize
    // to round-trip.
    return m_Engine.Store().GetInt(TEXT_SIZE_KEY, 0) == 1 ? TextSize::Large : TextSize::Normal;
}

void GameSettings::SetTextSize(TextSize size)
{
    m_Engine.Store().SetInt(TEXT_SIZE_KEY, static_cast<int>(size));
    ApplyTextSize(size);
}

void GameSettings::Apply()
{
    const PreferenceStore& store = m_Engine.Store();
    // Settings without a saved key are skipped, which leaves their services as they are.
    for (size_t i = 0; i < KEYS.size(); ++i)
        if (store.HasKey(KEYS[i]))
            ApplySwitch(static_cast<GameSetting>(i), IsOn(static_cast<GameSetting>(i)));
    if (store.HasKey(TEXT_SIZE_KEY))
        ApplyTextSize(GetTextSize());
}

void GameSettings::ApplySwitch(GameSetting setting, bool on)
{
    const float volume = on ? 1.0f : 0.0f;
    switch (setting)
    {
    case GameSetting::SoundEffects:
        m_Engine.Audio().SetBusVolume(AudioBus::Effects, volume);
        break;
    case GameSetting::Music:
        m_Engine.Audio().SetBusVolume(AudioBus::Music, volume);
        break;
    case GameSetting::Vibration:
        m_Engine.Haptics().SetEnabled(on);
        break;
    case GameSetting::DailyReminders:
        LocalNotificationHelper::Settings(m_Engine).CanSendNotification = on;
        break;
    case GameSetting::QuietHours:
        LocalNotificationHelper::Settings(m_Engine).QuietHours = on;
        break;
    case GameSetting::Count:
        break;
    }
}

void GameSettings::ApplyTextSize(TextSize size)
{
    m_Engine.SetTextScale(size == TextSize::Large ? LARGE_TEXT_SCALE : 1.0f);
}
