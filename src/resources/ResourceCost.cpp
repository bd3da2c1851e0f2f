/*
 * Compares a list of per-kind prices with an inventory; nothing here spends anything.
 */
#include "resources/ResourceCost.h"

#include "platform/Fields.h"
#include "resources/PlayerInventory.h"

void ResourceCostType::Describe(Fields<ResourceCostType>& f)
{
    f.Field("m_Type", &ResourceCostType::m_Type).Field("m_Amount", &ResourceCostType::m_Amount);
}

void ResourceCost::Describe(Fields<ResourceCost>& f)
{
    f.Field("m_Resources", &ResourceCost::m_Resources);
}

// Entries of amount zero are left out; the rest keep their order.
std::vector<ResourceCostType> ResourceCost::RealCost() const
{
    std::vector<ResourceCostType> real;
    for (const ResourceCostType& entry : m_Resources)
        if (entry.Amount() != 0.0f)
            real.push_back(entry);
    return real;
}

bool ResourceCost::HasResources(const PlayerInventory& inventory) const
{
    // Holding exactly the price is enough. An empty cost passes at once, while a zero entry still
    // looks up its kind and so needs Init.
    for (const ResourceCostType& entry : m_Resources)
        if (inventory.GetResourceAmount(entry.Type()).Amount() < entry.Amount())
            return false;
    return true;
}
