#pragma once
// One listener for every button of the scene: each click plays the UI click. Buttons are gathered
// when this starts (inactive ones too); buttons made later by copying a template are not heard.

#include "platform/scene/Component.h"

template <class T> class Fields;

class UiClickSound : public Component
{
  public:
    static constexpr float VOLUME = 0.6f;

    static void Describe(Fields<UiClickSound>& f);
    void Start() override;

  private:
    void Clicked();
};
