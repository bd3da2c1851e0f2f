#pragma once
// The pause button's menu and the settings panel's way in. Pausing shows the pause panel and stops the
// game (Engine::SetGamePaused: game time, oxygen, routines and sound hold where they are); Resume hides
// the panels and lets it go on. The gear opens the settings over a paused game too, and closing them goes
// back to where they were opened from: the pause panel, or the game.
//
// While the game is paused nothing ticks, so in every paused frame this ticks the buttons of its two
// panels itself (all presses first, then all releases, as a frame does). It is on from launch and applies
// the saved settings when it wakes, before the launch sets the reminders.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

template <class T> class Fields;

class PauseMenu : public Component
{
  public:
    static void Describe(Fields<PauseMenu>& f);
    void Awake() override;

    // Bound to the buttons in scene data.
    void Pause();
    void Resume();
    void OpenSettings();
    void CloseSettings();

    bool IsSettingsOpen() const;

  private:
    void TickPanels();

    Handle<SceneObject> m_PausePanel;
    Handle<SceneObject> m_SettingsPanel;
    bool m_SettingsFromPause = false;
};
