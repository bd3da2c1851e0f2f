/*
 * Turns button presses into setting changes and repaints the rows from the current settings. Each
 * of the six handlers changes one setting through a short-lived GameSettings made on the engine,
 * then Refresh reads them all again, so the panel keeps no copy that could drift. Rows are
 * numbered by the GameSetting values, with the text size after the last of them.
 */
#include "presentation/SettingsPanel.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/Image.h"
#include "services/GameSettings.h"

void SettingsPanel::Describe(Fields<SettingsPanel>& f)
{
    f.Field("m_StateLabels", &SettingsPanel::m_StateLabels)
        .Field("m_StateIcons", &SettingsPanel::m_StateIcons)
        .Field("m_OnColor", &SettingsPanel::m_OnColor)
        .Field("m_OffColor", &SettingsPanel::m_OffColor)
        .Method("ToggleSoundEffects", &SettingsPanel::ToggleSoundEffects)
        .Method("ToggleMusic", &SettingsPanel::ToggleMusic)
        .Method("ToggleVibration", &SettingsPanel::ToggleVibration)
        .Method("ToggleDailyReminders", &SettingsPanel::ToggleDailyReminders)
        .Method("ToggleQuietHours", &SettingsPanel::ToggleQuietHours)
        .Method("ToggleTextSize", &SettingsPanel::ToggleTextSize);
}

void SettingsPanel::OnEnable()
{
    // Settings may have changed while the panel was off, so the rows are read afresh at each
    // enabling.
    Refresh();
}

void SettingsPanel::ToggleSoundEffects()
{
    Toggle(static_cast<size_t>(GameSetting::SoundEffects));
}
void SettingsPanel::ToggleMusic()
{
    Toggle(static_cast<size_t>(GameSetting::Music));
}
void SettingsPanel::ToggleVibration()
{
    Toggle(static_cast<size_t>(GameSetting::Vibration));
}
void SettingsPanel::ToggleDailyReminders()
{
    Toggle(static_cast<size_t>(GameSetting::DailyReminders));
}
void SettingsPanel::ToggleQuietHours()
{
    Toggle(static_cast<size_t>(GameSetting::QuietHours));
}

void SettingsPanel::ToggleTextSize()
{
    GameSettings settings(GetEngine());
    // A two-way flip: Large becomes Normal, and any other value becomes Large.
    settings.SetTextSize(settings.GetTextSize() == TextSize::Large ? TextSize::Normal : TextSize::Large);
    Refresh();
}

void SettingsPanel::Toggle(size_t setting)
{
    GameSettings(GetEngine()).Toggle(static_cast<GameSetting>(setting));
    Refresh();
}

void SettingsPanel::Refresh()
{
    const GameSettings settings(GetEngine());
    // Count doubles as the row index of the text size: five switches fill rows 0 to 4 and the text
    // size is row 5.
    constexpr size_t switches = static_cast<size_t>(GameSetting::Count);
    for (size_t i = 0; i < switches; ++i)
    {
        const bool on = settings.IsOn(static_cast<GameSetting>(i));
        ShowRow(i, on, on ? ON_TEXT : OFF_TEXT);
    }
    const bool large = settings.GetTextSize() == TextSize::Large;
    ShowRow(switches, large, large ? LARGE_TEXT : NORMAL_TEXT);
}

void SettingsPanel::ShowRow(size_t row, bool on, const char* text)
{
    // Labels and icons are checked apart, so a list that is too short or a handle that is empty
    // just leaves that part of the row unpainted.
    if (row < m_StateLabels.size() && m_StateLabels[row])
    {
        TextLabel& label = *m_StateLabels[row];
        label.SetText(text);
        label.SetBold(on);
        label.SetColor(on ? m_OnColor : m_OffColor);
    }
    if (row < m_StateIcons.size() && m_StateIcons[row])
    {
        Image& icon = *m_StateIcons[row];
        icon.sprite = Sprite(on ? ON_ICON : OFF_ICON);
        icon.SetColor(on ? m_OnColor : m_OffColor);
    }
}
