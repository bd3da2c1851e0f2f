/*
 * Names the price fields for authored data and filters a price down to its non-zero entries.
 */
#include "foundation/ResourceCost.h"

#include "platform/data/Fields.h"

void ResourceCostType::Describe(Fields<ResourceCostType>& f)
{
    f.Field("m_Type", &ResourceCostType::m_Type).Field("m_Amount", &ResourceCostType::m_Amount);
}

void ResourceCost::Describe(Fields<ResourceCost>& f)
{
    f.Field("m_Resources", &ResourceCost::m_Resources);
}

std::vector<ResourceCostType> ResourceCost::RealCost() const
{
    std::vector<ResourceCostType> real;
    // Amounts 5, 0, 2 give 5, 2; a negative amount would be kept.
    for (const ResourceCostType& entry : m_Resources)
        if (entry.Amount() != 0.0f)
            real.push_back(entry);
    return real;
}
