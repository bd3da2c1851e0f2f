#pragma once
// An on-screen counter of one resource kind. Hidden until the kind is first gained; then it shows the
// carried amount and follows every change.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"
#include "resources/PlayerInventory.h"

template <class T> class Fields;
class PlayerInventory;
class TextLabel;

class WalletCurrency : public Component
{
  public:
    static void Describe(Fields<WalletCurrency>& f);
    void Start() override;

    ResourceType Type() const { return m_Type; }
    PlayerInventory* Inventory() const { return m_Inventory; }

  private:
    void UpdateValue();
    void ResourceUnlocked();

    ResourceType m_Type = ResourceType::IRON;
    PlayerInventory* m_Inventory = nullptr;
    Handle<TextLabel> m_Label;
    PlayerInventory::ResourceAmount* m_ResourceAmount = nullptr;
};
