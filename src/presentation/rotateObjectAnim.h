#pragma once
// Spins its node about its own axes at fixed rates (degrees per second).

#include "platform/scene/Component.h"

template <class T> class Fields;

class rotateObjectAnim : public Component
{
  public:
    static void Describe(Fields<rotateObjectAnim>& f);
    void Update() override;

  private:
    float objVel_RX = 0.0f;
    float objVel_RY = 0.0f;
    float objVel_RZ = 0.0f;
};
