#pragma once
// Resource loss at death: when the player's life raises OnDeath, a share of everything carried
// (PlayerConfig's drop percentage) is taken out of the inventory kind by kind, shown on the death popup
// and scattered around the death spot as pickups of one unit each, which the registry saves.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

#include <vector>

template <class T> class Fields;
class DropableResource;
class ObjectPositionSaver;
class Player;
class PlayerInventory;
class PlayerLife;

class PlayerResourceDroper : public Component
{
  public:
    static void Describe(Fields<PlayerResourceDroper>& f);
    void Start() override;

    // The handler of PlayerLife.OnDeath. Each held kind that has a pickup template loses a random share
    // of what is left of the loss; the last such kind takes the rest (capped by what it holds).
    void RandomizeDrop(PlayerLife* playerLife);
    // Takes a copy of a pickup template from the pool manager at `position`, prepares it and registers
    // it (without saving). Null when the template is no pickup.
    DropableResource* SpawnDrop(SceneObject& prefab, const glm::vec3& position);

  private:
    bool IsConfigured() const;
    float GetLossPercentage() const;
    DropableResource* FindTemplate(int kind) const;
    int LastHeldIndex() const;
    // Scatters k pickups in -r .. r + 1 around the droper in x and z, at its height, then saves.
    void DropResources(SceneObject& prefab, int k);

    bool m_DropsEnabled = true;
    float m_DropDistanceRadius = 3.0f;
    Handle<Player> m_Player;
    PlayerInventory* m_Inventory = nullptr;
    // One pickup template per kind, matched by its Type (the first one of a kind counts).
    std::vector<Handle<DropableResource>> m_Drops;
    Handle<ObjectPositionSaver> m_ObjectPositionSaver;
};
