/*
 * Takes resources from the player unit by unit until a price is met, then unlocks for good.
 * StartSpent runs SpendResources, which fills a circle, then drips units at a rising rate; each
 * unit is written to the save, taken from the inventory and shown flying over. Progress lives in
 * the preference store under m_ID, not in fields, so the amounts owed are worked out from the save
 * each time and a broken-off payment carries on later. Unlock sets the saved flag and then tells
 * the listeners.
 */
#include "ship/StashArea.h"

#include "foundation/SaveKeys.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "player/Player.h"
#include "resources/PlayerInventory.h"
#include "ship/CostLabels.h"
#include "ship/ResourcePileItem.h"
#include "upgrades/UpgradeUIResource.h"

#include <algorithm>
#include <unordered_set>

namespace
{
const char* const PLAYER_TAG = "Player";

// The ids of the live stash areas of one scene: two areas with one id would share their saved payments.
struct StashAreaIds
{
    // A multiset, so that two areas with the same id each have an entry of their own.
    std::unordered_multiset<int> Ids;
};

void SetActive(SceneObject* object, bool active)
{
    if (object)
        object->SetActive(active);
}
} // namespace

void StashArea::Describe(Fields<StashArea>& f)
{
    f.Field("m_ID", &StashArea::m_ID)
        .Field("m_OnUnlock", &StashArea::m_OnUnlock)
        .Field("m_OnJustUnlock", &StashArea::m_OnJustUnlock)
        .Field("m_PlayerInventory", &StashArea::m_PlayerInventory)
        .Field("m_Cost", &StashArea::m_Cost)
        .Field("m_MinResourcesDropPerSecond", &StashArea::m_MinResourcesDropPerSecond)
        .Field("m_MaxResourcesDropPerSecond", &StashArea::m_MaxResourcesDropPerSecond)
        .Field("m_TimeToReachMaxDrop", &StashArea::m_TimeToReachMaxDrop)
        .Field("m_Animator", &StashArea::m_Animator)
        .Field("m_Iron", &StashArea::m_Iron)
        .Field("m_Gold", &StashArea::m_Gold)
        .Field("m_Nickel", &StashArea::m_Nickel)
        .Field("m_Content", &StashArea::m_Content)
        .Field("m_ResourcesCost", &StashArea::m_ResourcesCost)
        .Field("m_Circle", &StashArea::m_Circle)
        .Field("m_CircleFill", &StashArea::m_CircleFill)
        .Inject("m_Player", &StashArea::m_Player)
        .Method("StartSpent", &StashArea::StartSpent)
        .Method("StopSpent", &StashArea::StopSpent);
}

void StashArea::Awake()
{
    const std::string& name = Object().Name();
    if (!GetComponent<Collider>())
        Log::Error(
            "Component StashArea on '{}' needs a collider on the same object; add one in the scene file.",
            name);
    if (!m_PlayerInventory)
        Log::Error(
            "Component StashArea on '{}' needs m_PlayerInventory, the player's inventory; set it in the "
            "scene file.",
            name);
    if (m_MinResourcesDropPerSecond < 1 || m_MaxResourcesDropPerSecond < m_MinResourcesDropPerSecond)
        Log::Error(
            "StashArea '{}' drips from {} to {} units per second; m_MinResourcesDropPerSecond needs to be "
            "at least 1 and m_MaxResourcesDropPerSecond at least that; fix them in the scene file.",
            name, m_MinResourcesDropPerSecond, m_MaxResourcesDropPerSecond);
    std::unordered_multiset<int>& ids = GetScene().Service<StashAreaIds>().Ids;
    if (ids.count(m_ID))
        Log::Error(
            "StashArea '{}' has m_ID {}, like another stash area of the scene; give every stash area its "
            "own m_ID in the scene file.",
            name, m_ID);
    ids.insert(m_ID);
}

void StashArea::OnDestroy()
{
    std::unordered_multiset<int>& ids = GetScene().Service<StashAreaIds>().Ids;
    // Erases one entry by iterator. Erasing by value would also drop the entry of another live
    // area with the same id.
    if (auto it = ids.find(m_ID); it != ids.end())
        ids.erase(it);
}

void StashArea::Start()
{
    if (IsUnlocked())
    {
        // An area unlocked in an earlier session fires its event again, so that whatever is wired
        // to it takes on the unlocked state. Its price labels are not set up.
        m_OnUnlock.Invoke();
        return;
    }
    CostLabels::Show(m_ResourcesCost, m_Cost, [this](const ResourceCostType& e) { return Owed(e); });
    UpdateUI();
}

bool StashArea::IsUnlocked() const
{
    // The save is the one source of this answer. Asking also has an effect: the animator's flag is
    // set to match on each call, even though the method is const.
    const bool unlocked = SaveKeys::IsFlagSet(Store(), SaveKeys::StashUnlocked(m_ID));
    if (Animator* animator = m_Animator.Get())
        animator->SetBool(FIXED_KEY, unlocked);
    return unlocked;
}

float StashArea::UnlockProgression() const
{
    float paid = 0.0f;
    float asked = 0.0f;
    for (const ResourceCostType& entry : m_Cost.RealCost())
    {
        // Units of all kinds are summed before dividing. With 10 of 10 iron and 0 of 30 gold paid,
        // the result is 10 / 40 = 0.25, not the average of the two shares.
        paid += GetResourceSpent(entry.Type());
        asked += entry.Amount();
    }
    // A price of nothing is paid in full (rather than 0 / 0).
    return asked != 0.0f ? paid / asked : 1.0f;
}

float StashArea::GetResourceSpent(ResourceType type) const
{
    // Nothing pays past the price: a larger total is damage, read as the price with one warning.
    float price = 0.0f;
    bool priced = false;
    for (const ResourceCostType& entry : m_Cost.Cost()) // the real cost, without copying it every unit
        if (entry.Type() == type && entry.Amount() != 0.0f)
        {
            price += entry.Amount();
            priced = true;
        }
    const std::string key = SaveKeys::StashSpent(m_ID, type);
    // With a price of 50, a saved total of 80 is read as 50, so Owed does not go negative through
    // it. A type without a price has no ceiling to apply and is read as it stands.
    return priced && price >= 0.0f ? Store().GetFloatAtMost(key, 0.0f, price) : Store().GetFloat(key, 0.0f);
}

void StashArea::AddResourceSpent(ResourceType type)
{
    // Reads through the capped getter, so a damaged total is brought back to the price before the
    // new unit is added.
    Store().SetFloat(SaveKeys::StashSpent(m_ID, type), GetResourceSpent(type) + 1.0f);
}

bool StashArea::HasCost() const
{
    for (const ResourceCostType& entry : m_Cost.RealCost())
        if (Owed(entry) > 0.0f)
            return true;
    return false;
}

float StashArea::Owed(const ResourceCostType& entry) const
{
    return entry.Amount() - GetResourceSpent(entry.Type());
}

void StashArea::UpdateUI()
{
    CostLabels::Update(m_ResourcesCost, m_Cost, [this](const ResourceCostType& e) { return Owed(e); });
}

bool StashArea::IsPlayer(const Collider& other) const
{
    return other.CompareTag(PLAYER_TAG);
}

void StashArea::OnTriggerEnter(Collider& other)
{
    // Once unlocked, the area ignores the player: no content is shown and no enter event is
    // raised.
    if (IsUnlocked() || !IsPlayer(other))
        return;
    SetActive(m_Content.Get(), true);
    OnEnter.Raise();
}

void StashArea::OnTriggerExit(Collider& other)
{
    if (IsUnlocked() || !IsPlayer(other))
        return;
    SetActive(m_Content.Get(), false);
    OnExit.Raise();
}

void StashArea::StartSpent()
{
    if (IsUnlocked())
        return;
    // Ends a running payment first, or two routines would charge and drip at the same time.
    StopSpent();
    m_SpentRoutine = StartRoutine(SpendResources());
}

void StashArea::StopSpent()
{
    if (m_SpentRoutine)
    {
        StopRoutine(m_SpentRoutine);
        m_SpentRoutine.Reset();
    }
    // A routine stopped while charging does not get to hide its circle, so it is done here. The
    // finish event is raised even if nothing was running, and so also at each StartSpent;
    // listeners must cope with a finish that had no start.
    SetActive(m_Circle.Get(), false);
    OnFinishSpendResources.Raise();
}

// Started from a trigger callback, the first step runs inside the physics step, where the clock answers
// the fixed step; the charge counts frames.
float StashArea::FrameTime() const
{
    return GetEngine().Clock().UnscaledFrameTime();
}

float StashArea::DropRate(double dripStart) const
{
    const float elapsed = static_cast<float>(GameTime() - dripStart);
    // With 2 to 10 units per second over 4 s, one second in gives ramp 0.25 and rate 2 + 8 * 0.25
    // = 4, so the next unit waits 0.25 s. A ramp time of 0 means full rate from the first unit.
    const float ramp =
        m_TimeToReachMaxDrop > 0.0f ? std::clamp(elapsed / m_TimeToReachMaxDrop, 0.0f, 1.0f) : 1.0f;
    const float rate = static_cast<float>(m_MinResourcesDropPerSecond) +
                       static_cast<float>(m_MaxResourcesDropPerSecond - m_MinResourcesDropPerSecond) * ramp;
    return std::max(rate, 1.0f); // a rate of 0 would never drop the next unit
}

Routine StashArea::SpendResources()
{
    if (m_PlayerInventory && m_PlayerInventory->HasResource())
    {
        SetActive(m_Circle.Get(), true);
        float charge = 0.0f;
        // The charge must fill completely before anything is taken; stopping the routine during it
        // costs the player nothing.
        do
        {
            charge += FrameTime();
            if (Image* fill = m_CircleFill.Get())
                fill->SetFillAmount(charge / CHARGE_SECONDS);
            co_await NextFrame{};
        } while (charge < CHARGE_SECONDS);
        SetActive(m_Circle.Get(), false);
        OnStartSpendResources.Raise();
        const double dripStart = GameTime();
        // This copy lives as long as the routine, so the loop's references into it stay valid
        // across the waits.
        const std::vector<ResourceCostType> cost = m_Cost.RealCost();
        for (const ResourceCostType& entry : cost)
        {
            const ResourceType kind = entry.Type();
            // The entry is asked for again after every wait: nothing of it is held across one.
            while (Owed(entry) > 0.0f && m_PlayerInventory->GetResourceAmount(kind).Amount() > 0.0f)
            {
                AnimateResource(kind);
                // Written to the save before the labels are refreshed and before Owed is asked
                // again, since both read the saved amount.
                AddResourceSpent(kind);
                m_PlayerInventory->RemoveResouce(kind, 1.0f);
                UpdateUI();
                OnSpendResource.Raise();
                if (Owed(entry) <= 0.0f)
                    OnResourceCompleted.Raise(kind);
                // No wait follows the last unit, so the unlock comes in the same step. If the
                // player runs out of one kind, the loop moves on to the next, and what was paid
                // stays recorded.
                if (HasCost())
                    co_await WaitForSeconds{1.0f / DropRate(dripStart)};
            }
        }
    }
    // Outside the inventory check, so an area with nothing left to pay unlocks even for a player
    // who carries nothing.
    if (!HasCost())
    {
        Unlock();
        m_OnJustUnlock.Invoke();
    }
    OnFinishSpendResources.Raise();
}

void StashArea::Unlock()
{
    // The flag has to be set before the event: the ship's CheckLevelUp runs inside it and asks
    // IsUnlocked of each first-level area, this one included. With the flag set later, the last
    // unlock would not raise the level.
    SaveKeys::SetFlag(Store(), SaveKeys::StashUnlocked(m_ID));
    Store().Flush();
    m_OnUnlock.Invoke();
    // Done last, after the listeners have run. The routine that called this still goes on to raise
    // the just-unlocked and finish events.
    Object().SetActive(false);
}

ResourcePileItem* StashArea::FlightTemplate(ResourceType type) const
{
    switch (type)
    {
    case ResourceType::GOLD:
        return m_Gold.Get();
    case ResourceType::NICKEL:
        return m_Nickel.Get();
    case ResourceType::IRON:
        return m_Iron.Get();
    // A kind without a template gives null, which AnimateResource treats as a unit that lands at
    // once.
    default:
        return nullptr;
    }
}

void StashArea::AnimateResource(ResourceType type)
{
    // Whoever listens now hears of this unit's landing, even if it lands after the area is gone.
    Event<> listeners = OnResourceStashed;
    ResourcePileItem* prefab = FlightTemplate(type);
    const Player* player = m_Player.Get();
    if (!prefab || !player)
    {
        // Nothing to fly for this kind (or no one to fly from): the unit lands at once, so the landing
        // listeners stay in step.
        listeners.Raise();
        return;
    }
    SceneObject& copy = GetScene().Instantiate(prefab->Object());
    ResourcePileItem* item = copy.GetComponent<ResourcePileItem>();
    Handle<SceneObject> flight(&copy);
    // The callback captures the handle and the copied event but not this area, so it still works
    // if the area is destroyed during the flight. The handle is checked because the flying object
    // may be gone as well; the landing is announced either way.
    item->Show(player->Node(), Node(),
               [flight, listeners]()
               {
                   if (SceneObject* landed = flight.Get())
                   {
                       landed->SetActive(false);
                       // Never reused: a long game would otherwise keep every unit it ever paid.
                       landed->GetScene().Destroy(*landed);
                   }
                   listeners.Raise();
               });
}
