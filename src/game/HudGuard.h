#pragma once
// Keeps the HUD's corner buttons (pause, settings) out of the way of what needs the player's whole
// attention: they are hidden while a modal popup is open (the death popup, a tutorial panel, the ending)
// and while the astronaut is dead, so nothing draws over a popup and the game cannot be paused at death.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <vector>

template <class T> class Fields;
class Player;
class SceneObject;

class HudGuard : public Component
{
  public:
    static void Describe(Fields<HudGuard>& f);
    void Start() override;
    void LateUpdate() override;

    // Whether the buttons may show now.
    bool ButtonsAllowed() const;

  private:
    void Apply();

    std::vector<Handle<SceneObject>> m_Buttons;
    std::vector<Handle<SceneObject>> m_Modals;
    Handle<Player> m_Player;
};
