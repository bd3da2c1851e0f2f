#pragma once
// An effect that returns itself to the pool manager a fixed time after every activation.

#include "platform/scene/Component.h"

template <class T> class Fields;

class PoolParticle : public Component
{
  public:
    static void Describe(Fields<PoolParticle>& f);
    void OnEnable() override;

  private:
    Routine ReturnAfterDuration();
    float m_Duration = 1.0f;
};
