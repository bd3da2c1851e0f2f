#pragma once
// The settings panel: one row per switch (sound effects, music, vibration, daily reminders, quiet
// hours) and one for the text size, each a button that flips its setting at once (see GameSettings).
// A row's state is told three ways, never by colour alone: its label reads ON or OFF (bold when on),
// and its icon is a filled dot when on, an empty ring when off.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

#include <vector>

template <class T> class Fields;
class Image;
class TextLabel;

class SettingsPanel : public Component
{
  public:
    static constexpr const char* ON_TEXT = "ON";
    static constexpr const char* OFF_TEXT = "OFF";
    static constexpr const char* NORMAL_TEXT = "NORMAL";
    static constexpr const char* LARGE_TEXT = "LARGE";
    static constexpr const char* ON_ICON = "Circle";
    static constexpr const char* OFF_ICON = "Ring";

    static void Describe(Fields<SettingsPanel>& f);
    void OnEnable() override;

    // Bound to the rows' buttons in scene data.
    void ToggleSoundEffects();
    void ToggleMusic();
    void ToggleVibration();
    void ToggleDailyReminders();
    void ToggleQuietHours();
    void ToggleTextSize();

    // Shows every row's current state.
    void Refresh();

  private:
    void Toggle(size_t setting);
    void ShowRow(size_t row, bool on, const char* text);

    // One per row, in the order of GameSetting, the text size last.
    std::vector<Handle<TextLabel>> m_StateLabels;
    std::vector<Handle<Image>> m_StateIcons;
    glm::vec4 m_OnColor{0.45f, 0.95f, 0.55f, 1.0f};
    glm::vec4 m_OffColor{0.7f, 0.72f, 0.78f, 1.0f};
};
