#pragma once
// A pay-to-repair zone. While the player stands at its drop place the carried resources drip out of
// the inventory into it, one unit at a time and faster and faster, each unit saved as it is paid, so a
// price can be paid over several visits and restarts. Once everything is paid the area unlocks for
// good: it saves (and flushes) the flag, runs m_OnUnlock, hides itself, then runs m_OnJustUnlock.
//
// At the last unit the order is: OnSpendResource, OnResourceCompleted, the flag saved and flushed,
// m_OnUnlock, the area hidden, m_OnJustUnlock, OnFinishSpendResources. Units still in the air land
// (OnResourceStashed) after that, and after StopSpent too.

#include "foundation/ResourceCost.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneEvent.h"

#include <string>
#include <vector>

template <class T> class Fields;
class Animator;
class Image;
class Player;
class PlayerInventory;
class ResourcePileItem;
class UpgradeUIResource;

class StashArea : public Component
{
  public:
    static constexpr const char* RESOURCE_SPENT_SAVE_KEY_RAW = "STASH_AREA_{0}_{1}_SPENT_KEY";
    static constexpr const char* UNLOCKED_SAVE_KEY_RAW = "STASH_AREA_{0}_UNLOCKED_KEY";
    static constexpr const char* FIXED_KEY = "FIXED";
    // The charge ring fills over this many seconds before the first unit leaves.
    static constexpr float CHARGE_SECONDS = 1.0f;

    static void Describe(Fields<StashArea>& f);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // The saved flag; each read also sets the animator's "FIXED" to it, so the repaired look follows
    // the save wherever the flag is consulted.
    bool IsUnlocked() const;
    // Units paid over units asked, over the whole price: 0 for nothing paid, 1 for fully paid (and for
    // a price of nothing).
    float UnlockProgression() const;
    SceneEvent& OnUnlock() { return m_OnUnlock; }
    int ID() const { return m_ID; }
    const ResourceCost& Cost() const { return m_Cost; }
    // Units of a kind paid so far (saved).
    float Paid(ResourceType type) const { return GetResourceSpent(type); }

    // Bound in scene data to the drop place's trigger volume.
    void StartSpent();
    void StopSpent();

    Event<> OnEnter;
    Event<> OnSpendResource;
    Event<> OnResourceStashed;
    Event<> OnExit;
    Event<ResourceType> OnResourceCompleted;
    Event<> OnStartSpendResources;
    Event<> OnFinishSpendResources;

  private:
    Routine SpendResources();
    float GetResourceSpent(ResourceType type) const;
    float Owed(const ResourceCostType& entry) const;
    void AddResourceSpent(ResourceType type);
    bool HasCost() const;
    void UpdateUI();
    void AnimateResource(ResourceType type);
    void Unlock();
    ResourcePileItem* FlightTemplate(ResourceType type) const;
    float DropRate(double dripStart) const;
    float FrameTime() const;
    bool IsPlayer(const Collider& other) const;

    int m_ID = 0;
    SceneEvent m_OnUnlock;
    SceneEvent m_OnJustUnlock;
    PlayerInventory* m_PlayerInventory = nullptr;
    ResourceCost m_Cost;
    int m_MinResourcesDropPerSecond = 5;
    int m_MaxResourcesDropPerSecond = 15;
    float m_TimeToReachMaxDrop = 2.0f;
    Handle<Animator> m_Animator;
    Handle<ResourcePileItem> m_Iron;
    Handle<ResourcePileItem> m_Gold;
    Handle<ResourcePileItem> m_Nickel;
    Handle<SceneObject> m_Content;
    std::vector<Handle<UpgradeUIResource>> m_ResourcesCost; // labels inside the area itself
    Handle<SceneObject> m_Circle;
    Handle<Image> m_CircleFill;
    Handle<Player> m_Player;

    RoutineHandle m_SpentRoutine;
};
