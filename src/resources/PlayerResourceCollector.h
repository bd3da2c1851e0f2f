#pragma once
// The astronaut's mining laser and pickup sense, with its own trigger volume: it lists the nodes in
// range in order of entry, always mines the first, draws the beam to it and, each time a hit's time
// (resistance / mining power) has passed, moves one hit's yield from the node into the inventory.
// It owns the inventory's start-up: the inventory is initialised as "Player" when this is created.

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

#include <array>
#include <vector>

template <class T> class Fields;
class CollectableBase;
class CollectableResource;
class LineRenderer;
class PlayerConfig;
class PlayerInventory;
class UpgradeData;

class PlayerResourceCollector : public Component
{
  public:
    static constexpr const char* INVENTORY_ID = "Player";
    static constexpr const char* RESOURCE_TAG = "Resource";
    static constexpr const char* DROP_TAG = "Drop";

    static void Describe(Fields<PlayerResourceCollector>& f);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    CollectableResource* CurrentResourceCollecting() const;
    // The nodes in range, in order of entry (destroyed ones are gone from it).
    std::vector<CollectableResource*> ResourcesInRange() const;
    bool CanCollect() const { return m_CanCollect; }
    float CollectionRate() const { return m_CollectionRate; }

    void TriggerEventIfEmpty();
    void SwitchCanCollectTo(bool enabled) { m_CanCollect = enabled; }
    void RemoveAllResourcesInRange();

    Event<PlayerResourceCollector*> OnResourceAreaEnter;
    Event<PlayerResourceCollector*> OnResourceAreaExit;
    Event<> OnCollect;
    // A dropped resource was taken back (after it joined the inventory).
    Event<> OnPickUp;
    // Each frame the beam is drawn to a node, with the mining track's level (1 without a track): the
    // astronaut's effects set the beam's width from it.
    Event<int> OnBeamDrawn;

  private:
    float MiningPower() const;
    void EnterResource(CollectableResource& node);
    void PickUp(CollectableBase& pickup);
    void LeaveResource(CollectableResource* node);
    void RemoveDepletedResource(CollectableResource* node);
    void StopBeam();
    void MineCurrent();
    bool IsListed(const CollectableResource* node) const;
    void Unlist(const CollectableResource* node);
    void DropDestroyedNodes();

    PlayerConfig* m_Config = nullptr;
    UpgradeData* m_UpgradeData = nullptr;
    float m_CollectionRate = 0.0f;
    PlayerInventory* m_Inventory = nullptr;
    Handle<LineRenderer> m_Laser;
    Handle<SceneObject> m_Muzzle;
    std::vector<glm::vec3> m_LaserPositions;
    // Handles: a node can be destroyed while it is in range, with no exit report.
    std::vector<Handle<CollectableResource>> m_ResourcesInRange;
    bool m_CanCollect = true;
};
