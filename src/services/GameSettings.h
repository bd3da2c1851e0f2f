#pragma once
// The player's settings: sound effects, music, vibration, daily reminders, quiet hours and text size.
// Each is saved in the engine's PreferenceStore under a key of its own and reaches its service the moment
// it changes; Apply hands every saved value to its service (at launch, before the reminders are set).
//
// Switches are saved as 1 (on) or 0 (off) and are all on by default: a missing key, or a value that is
// neither, reads as on, so a damaged save never silences the game. Text size is 1 for large, else normal.

#include <array>
#include <cstddef>
#include <cstdint>

class Engine;

enum class GameSetting : uint8_t
{
    SoundEffects,
    Music,
    Vibration,
    DailyReminders,
    QuietHours,
    Count
};

enum class TextSize : uint8_t
{
    Normal = 0,
    Large = 1
};

class GameSettings
{
  public:
    static constexpr float LARGE_TEXT_SCALE = 1.25f;
    static constexpr const char* TEXT_SIZE_KEY = "SETTING_TEXT_SIZE_KEY";
    static constexpr std::array<const char*, static_cast<size_t>(GameSetting::Count)> KEYS{
        "SETTING_SOUND_EFFECTS_KEY", "SETTING_MUSIC_KEY", "SETTING_VIBRATION_KEY",
        "SETTING_DAILY_REMINDERS_KEY", "SETTING_QUIET_HOURS_KEY"};

    explicit GameSettings(Engine& engine) : m_Engine(engine) {}

    bool IsOn(GameSetting setting) const;
    // Saves the switch and applies it; switching reminders or quiet hours sets the reminders anew.
    void Set(GameSetting setting, bool on);
    void Toggle(GameSetting setting) { Set(setting, !IsOn(setting)); }

    TextSize GetTextSize() const;
    void SetTextSize(TextSize size);

    // Every saved setting to its service; what the player never set is left as the game has it. Schedules
    // nothing: the launch sets the reminders itself.
    void Apply();

  private:
    void ApplySwitch(GameSetting setting, bool on);
    void ApplyTextSize(TextSize size);

    Engine& m_Engine;
};
