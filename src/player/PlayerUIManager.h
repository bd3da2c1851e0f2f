#pragma once
// The astronaut's on-screen controls: the button that leaves the shuttle (what it does is handed over
// by the shuttle) and the oxygen bar, hidden while aboard.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <functional>

template <class T> class Fields;
class Player;

class PlayerUIManager : public Component
{
  public:
    static void Describe(Fields<PlayerUIManager>& f);
    void Start() override;

    // Shows the button; pressing it calls pressedAction (replacing any earlier action).
    void ShuttleUIButtonEnable(std::function<void()> pressedAction);
    // Hides the button; the action stays set.
    void ShuttleUIButtonDisable();
    // The button's click handler, wired in scene data.
    void PressShuttleButton();

    std::function<void()> OnExit;

  private:
    void EnableOxygenBar();
    void DisableOxygenBar();

    // The button's object: the scene wires its click to PressShuttleButton.
    Handle<SceneObject> m_ShuttleUIButton;
    Handle<SceneObject> m_OxygenBar;
    Handle<Player> m_Player;
};
