#pragma once
// Gives the animation state machine on its object a random playback speed from 1 to 1.1 when it
// starts, so that copies of one animated model drift out of step.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

class Animator;

class animatorRandomSpeed : public Component
{
  public:
    void Start() override;

  private:
    static constexpr float speed1 = 1.0f;
    static constexpr float speed2 = 1.1f;
    Handle<Animator> m_Animator;
};
