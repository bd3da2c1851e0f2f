#pragma once
// The minimap on screen: hidden while the astronaut stands in the upgrade zone (the panel needs the
// room), shown again when it leaves. It listens even while hidden.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

template <class T> class Fields;
class UpgradeArea;

class Minimap : public Component
{
  public:
    static void Describe(Fields<Minimap>& f);
    void Start() override;

  private:
    void Show();
    void Hide();

    Handle<UpgradeArea> m_UpgradeArea;
};
