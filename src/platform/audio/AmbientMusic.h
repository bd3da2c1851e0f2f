#pragma once
// The calm music loop on the music bus, playing while this component is enabled on an active object.

#include "platform/audio/AudioService.h"
#include "platform/scene/Component.h"

template <class T> class Fields;

class AmbientMusic : public Component
{
  public:
    static void Describe(Fields<AmbientMusic>& f);
    void OnEnable() override;
    void OnDisable() override;

  private:
    float m_Volume = 0.5f;
    LoopHandle m_Loop;
};
