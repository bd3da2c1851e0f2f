#pragma once
// Developer aid: while the up arrow is held, every frame adds 5 iron, 3 nickel and 1 gold; while the
// down arrow is held, removes as much. Ignores the caps.

#include "platform/scene/Component.h"

template <class T> class Fields;
class PlayerInventory;

class PlayerInventoryHack : public Component
{
  public:
    static void Describe(Fields<PlayerInventoryHack>& f);
    void Update() override;

  private:
    PlayerInventory* m_Inventory = nullptr;
};
