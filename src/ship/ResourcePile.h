#pragma once
// A stack of resource models in the engine room mirroring how much of one kind the player carries:
// model i shows exactly while i is below the carried amount. Coming aboard flies the missing models
// in from the astronaut, 0.1 s apart; a drop of the amount shrinks the surplus away from the top down,
// 0.1 s apart. A rise while aboard waits for the next boarding.

#include "foundation/ResourceType.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <vector>

template <class T> class Fields;
class PlayerInventory;
class ResourcePileItem;
class Spaceship;

class ResourcePile : public Component
{
  public:
    static constexpr float SECONDS_BETWEEN_MODELS = 0.1f;

    static void Describe(Fields<ResourcePile>& f);

    void Start() override;

    // Fills the pile up to the carried amount, animated.
    void UpdateAmount();
    float CurrentResources() const { return m_CurrentResources; }

  private:
    void CheckNewAmount();
    Routine FillUp();
    Routine HideSurplus();
    float Carried() const;
    int ModelCount() const { return static_cast<int>(m_Items.size()); }

    ResourceType m_Type = ResourceType::IRON;
    std::vector<Handle<ResourcePileItem>> m_Items;
    PlayerInventory* m_PlayerInventory = nullptr;
    Handle<Spaceship> m_Spaceship;
    float m_CurrentResources = 0.0f;
};
