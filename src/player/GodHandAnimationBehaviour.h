#pragma once
// The god hand that carries a dead astronaut back to the spawn point. Its animation calls GrabPlayer,
// LiftPlayer and FinishedAnimation at its key frames; each raises its event, and the last also switches
// the hand off. TriggerRelease lets the animation go on to let go of the astronaut.

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

template <class T> class Fields;
class Animator;
class Player;

class GodHandAnimationBehaviour : public Component
{
  public:
    static constexpr const char* RELEASE_TRIGGER = "Release Player";

    static void Describe(Fields<GodHandAnimationBehaviour>& f);

    void GrabPlayer();
    void LiftPlayer();
    // Raises OnFinish, then switches the hand's object off.
    void FinishedAnimation();
    void TriggerRelease();

    Event<> OnPlayerGrabbed;
    Event<> OnPlayerLift;
    Event<> OnFinish;

  private:
    Handle<Animator> m_Animator;
    Handle<Player> m_Player;
    Handle<SceneNode> m_PositionToLock;
};
