#pragma once
// Makes an on-screen resource counter pulse whenever its amount changes (ore mined, picked up or paid
// into a stash area), so the eye finds the number that moved. Sits beside the counter's
// WalletCurrency and plays the ScalePunch on the same object.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

template <class T> class Fields;
class ScalePunch;

class CounterPulse : public Component
{
  public:
    static void Describe(Fields<CounterPulse>& f);
    void Start() override;

  private:
    void Pulse();

    Handle<ScalePunch> m_Punch; // a component of its own: it can go first
};
