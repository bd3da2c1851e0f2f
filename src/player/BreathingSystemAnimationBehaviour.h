#pragma once
// Plays one of the breathing system's enter animations, picked at random, when the astronaut walks in:
// the integer "RNG" chooses the state, the trigger "EMOTE" plays it.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

template <class T> class Fields;
class Animator;

class BreathingSystemAnimationBehaviour : public Component
{
  public:
    static const int RNG_HASH;
    static const int EMOTE_HASH;

    static void Describe(Fields<BreathingSystemAnimationBehaviour>& f);

    // n uniformly from 1 to m_EnterAnimations inclusive into "RNG", then "EMOTE".
    void PlayOnEnterAnimation();

  private:
    int m_EnterAnimations = 1;
    Handle<Animator> m_Animator;
};
