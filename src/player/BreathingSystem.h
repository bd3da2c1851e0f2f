#pragma once
// A breathable area: a trigger volume tagged "Breathing System" where the astronaut's tank refills.
// Walkable areas are the ship's inside, where the astronaut walks rather than floats. The area's exit
// objects are shown while the astronaut is inside.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <vector>

template <class T> class Fields;
class BreathingSystemAnimationBehaviour;

class BreathingSystem : public Component
{
  public:
    static void Describe(Fields<BreathingSystem>& f);

    bool Walkable() const { return m_Walkable; }
    bool PlayerIsHere() const { return m_PlayerIsHere; }

    void SwitchExitsTo(bool enabled);
    // Entering (true) also plays an enter animation when the area has one.
    void SetPlayerIsHereTo(bool enabled);

  private:
    bool m_Walkable = false;
    std::vector<Handle<SceneObject>> m_Exits;
    Handle<BreathingSystemAnimationBehaviour> m_Animator;
    bool m_PlayerIsHere = false;
};
