/*
 * Sells one unlock for a fixed price and remembers it under a save key built from m_ID. The saved
 * flag is the only record of the state: start, the trigger callbacks and the button each read it
 * afresh. While it is unset, Start fills the price labels and the trigger shows or hides
 * m_Content; TryToUnlock sets it, after which the other paths stay quiet.
 */
#include "ship/CostArea.h"

#include "foundation/SaveKeys.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/SceneObject.h"
#include "resources/PlayerInventory.h"
#include "ship/CostLabels.h"
#include "upgrades/UpgradeUIResource.h"

void CostArea::Describe(Fields<CostArea>& f)
{
    f.Field("m_ID", &CostArea::m_ID)
        .Field("m_OnUnlock", &CostArea::m_OnUnlock)
        .Field("m_PlayerInventory", &CostArea::m_PlayerInventory)
        .Field("m_Cost", &CostArea::m_Cost)
        .Field("m_Content", &CostArea::m_Content)
        .Field("m_ResourcesCost", &CostArea::m_ResourcesCost)
        .Method("TryToUnlock", &CostArea::TryToUnlock);
}

void CostArea::Awake()
{
    if (!GetComponent<Collider>())
        Log::Error(
            "Component CostArea on '{}' needs a collider on the same object; add one in the scene file.",
            Object().Name());
    if (!m_PlayerInventory)
        Log::Error(
            "Component CostArea on '{}' needs m_PlayerInventory, the player's inventory; set it in the "
            "scene file.",
            Object().Name());
}

std::string CostArea::SAVE_KEY() const
{
    return SaveKeys::CostAreaUnlocked(m_ID);
}

bool CostArea::IsUnlocked() const
{
    return SaveKeys::IsFlagSet(Store(), SAVE_KEY());
}

void CostArea::Start()
{
    // An area bought earlier replays its event so the scene reaches the unlocked state again; its
    // labels are not filled.
    if (IsUnlocked())
    {
        m_OnUnlock.Invoke();
        return;
    }
    CostLabels::Show(m_ResourcesCost, m_Cost, [](const ResourceCostType& entry) { return entry.Amount(); });
}

void CostArea::ShowContent(const Collider& other, bool shown)
{
    // An unlocked area ignores leaving as well as entering, which is why TryToUnlock has to hide
    // m_Content itself.
    if (IsUnlocked() || !other.CompareTag("Player") || !m_Content)
        return;
    m_Content->SetActive(shown);
}

void CostArea::OnTriggerEnter(Collider& other)
{
    ShowContent(other, true);
}

void CostArea::OnTriggerExit(Collider& other)
{
    ShowContent(other, false);
}

void CostArea::TryToUnlock()
{
    // Once unlocked the price is never taken again, whatever scene wiring still calls this.
    if (IsUnlocked() || !m_PlayerInventory || !m_Cost.HasResources(*m_PlayerInventory))
        return;
    for (const ResourceCostType& entry : m_Cost.RealCost())
        m_PlayerInventory->RemoveResouce(entry.Type(), entry.Amount());
    // The flag is saved before the event runs: a listener that asks IsUnlocked gets true, and one
    // that calls TryToUnlock again pays nothing.
    SaveKeys::SetFlag(Store(), SAVE_KEY());
    Store().Flush();
    m_OnUnlock.Invoke();
    if (m_Content)
        m_Content->SetActive(false);
}
