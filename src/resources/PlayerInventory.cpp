/*
 * Keeps the carried amounts in step with the preference store. Init must come first: it creates
 * one entry per resource kind, each reading its saved amount. AddResource and RemoveResouce find
 * the entry, whose SetAmount unlocks, clamps, saves and raises the entry's events; the inventory's
 * OnResourcesUpdated follows. CanCollect only answers whether there is room, and leaves the adding
 * to its caller.
 */
#include "resources/PlayerInventory.h"

#include "foundation/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/save/PreferenceStore.h"

#include <stdexcept>

PlayerInventory::ResourceAmount::ResourceAmount(PreferenceStore& store, std::string id, ResourceType type)
    : m_Store(&store), m_ID(std::move(id)), m_Type(type), m_AmountKey(SaveKeys::InventoryAmount(m_ID, type)),
      m_UnlockedKey(SaveKeys::InventoryUnlocked(m_ID, type))
{
    m_Amount = m_Store->GetFloat(m_AmountKey, 0.0f);
}

void PlayerInventory::ResourceAmount::Reload(const std::string& id)
{
    // The keys contain the id, so they are rebuilt when it changes. The amount is read again in
    // either case, as the store may have changed under the same id.
    if (id != m_ID)
    {
        m_ID = id;
        m_AmountKey = SaveKeys::InventoryAmount(m_ID, m_Type);
        m_UnlockedKey = SaveKeys::InventoryUnlocked(m_ID, m_Type);
    }
    const float saved = m_Store->GetFloat(m_AmountKey, 0.0f);
    if (saved == m_Amount)
        return;
    m_Amount = saved;
    OnAmountUpated.Raise();
}

bool PlayerInventory::ResourceAmount::IsUnlocked() const
{
    return SaveKeys::IsFlagSet(*m_Store, m_UnlockedKey);
}

void PlayerInventory::ResourceAmount::SetAmount(float value)
{
    PreferenceStore& store = *m_Store;
    // Only a rise unlocks a kind. The flag is set and OnUnlocked raised before the new amount is
    // stored, so its subscribers still read the old amount.
    if (value > m_Amount && !IsUnlocked())
    {
        SaveKeys::SetFlag(store, m_UnlockedKey);
        OnUnlocked.Raise();
    }
    // Amounts never go below zero: removing 5 from 3 leaves 0, and the caller is not told of the
    // shortfall.
    m_Amount = value > 0.0f ? value : 0.0f;
    store.SetFloat(m_AmountKey, m_Amount);
    OnAmountUpated.Raise();
}

void PlayerInventory::Describe(Fields<PlayerInventory>& f)
{
    f.Field("m_MaxIndividualResources", &PlayerInventory::m_MaxIndividualResources)
        .Field("m_MaxResources", &PlayerInventory::m_MaxResources);
}

PlayerInventory::ResourceAmount& PlayerInventory::GetResourceAmount(ResourceType type) const
{
    for (const auto& entry : m_Resources)
        if (entry->Type() == type)
            return *entry;
    // The two messages separate a missing Init, where there are no entries at all, from a kind
    // that is not in the list.
    throw std::logic_error(m_Resources.empty()
                               ? "PlayerInventory " + Name() + " was asked for an amount before Init"
                               : "PlayerInventory " + Name() + " has no resource kind " +
                                     std::to_string(static_cast<int>(type)));
}

bool PlayerInventory::HasResourceAmount(ResourceType type, float amount) const
{
    return amount <= GetResourceAmount(type).Amount();
}

bool PlayerInventory::HasResource() const
{
    for (const auto& entry : m_Resources)
        if (entry->Amount() > 0.0f)
            return true;
    return false;
}

bool PlayerInventory::HasCollectedFirstResource() const
{
    return SaveKeys::IsFlagSet(Store(), FIRST_RESOURCE_KEY);
}

void PlayerInventory::MarkFirstResourceCollected()
{
    if (!HasCollectedFirstResource())
        SaveKeys::SetFlag(Store(), FIRST_RESOURCE_KEY);
}

PreferenceStore& PlayerInventory::Store() const
{
    return GetEngine().Store();
}

float PlayerInventory::TotalAmount() const
{
    float total = 0.0f;
    for (const auto& entry : m_Resources)
        total += entry->Amount();
    return total;
}

bool PlayerInventory::CanCollect(ResourceType type)
{
    if (m_MaxIndividualResources == NO_CAP && m_MaxResources == NO_CAP)
    {
        SaveKeys::SetFlag(Store(), FIRST_RESOURCE_KEY);
        return true;
    }
    const float held = GetResourceAmount(type).Amount();
    // Asks whether there is any room, not whether a given amount fits: with a cap of 50, holding
    // 49.5 still passes, and the following add may go over the cap.
    const bool kindHasRoom = m_MaxIndividualResources == NO_CAP || held < m_MaxIndividualResources;
    const bool totalHasRoom = m_MaxResources == NO_CAP || TotalAmount() < m_MaxResources;
    return kindHasRoom && totalHasRoom;
}

void PlayerInventory::Init(const std::string& id)
{
    PreferenceStore& store = Store();
    m_ID = id;
    if (!m_Resources.empty())
    {
        // Entries reload one after another, and a changed one raises its event at once. A
        // subscriber that looks at other kinds may therefore still see their earlier amounts.
        for (const auto& entry : m_Resources)
            entry->Reload(id);
        return;
    }
    // Filled separately and moved in at the end, so an exception on the way leaves m_Resources
    // empty and Init can be run again.
    std::vector<std::unique_ptr<ResourceAmount>> entries;
    entries.reserve(ALL_RESOURCE_TYPES.size());
    for (ResourceType type : ALL_RESOURCE_TYPES)
        entries.push_back(std::make_unique<ResourceAmount>(store, id, type));
    m_Resources = std::move(entries);
}

void PlayerInventory::AddResource(ResourceType type, float amount)
{
    // The entry's own events fire first, then the inventory-wide one. An unknown kind throws here,
    // before anything is changed or raised.
    GetResourceAmount(type).Add(amount);
    OnResourcesUpdated.Raise();
}

void PlayerInventory::RemoveResouce(ResourceType type, float amount)
{
    GetResourceAmount(type).Remove(amount);
    OnResourcesUpdated.Raise();
}

void PlayerInventory::CleanAllResources()
{
    // Works on the entries directly, so each emptied kind raises its own event but
    // OnResourcesUpdated is not raised.
    for (const auto& entry : m_Resources)
        if (entry->IsUnlocked())
            entry->Remove(entry->Amount());
}
