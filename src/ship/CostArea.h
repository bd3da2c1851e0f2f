#pragma once
// A paid unlock without partial payment: while locked, the player standing in its zone sees the price
// and an unlock button; the button takes the whole price in one step, saves (and flushes) the unlock
// and runs m_OnUnlock, which also runs at every later start.

#include "foundation/ResourceCost.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneEvent.h"

#include <string>
#include <vector>

template <class T> class Fields;
class PlayerInventory;
class UpgradeUIResource;

class CostArea : public Component
{
  public:
    static constexpr const char* SAVE_KEY_RAW = "COST_AREA_{0}_UNLOCKED_KEY";

    static void Describe(Fields<CostArea>& f);

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    std::string SAVE_KEY() const;
    bool IsUnlocked() const;
    // Bound to the unlock button: does nothing unless the player can pay the whole price.
    void TryToUnlock();

  private:
    void ShowContent(const Collider& other, bool shown);

    int m_ID = 0;
    SceneEvent m_OnUnlock;
    PlayerInventory* m_PlayerInventory = nullptr;
    ResourceCost m_Cost;
    Handle<SceneObject> m_Content;
    std::vector<Handle<UpgradeUIResource>> m_ResourcesCost;
};
