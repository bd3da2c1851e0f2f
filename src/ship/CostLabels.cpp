/*
 * Writes a price onto a set of labels, each for one resource kind. The owed callback turns a price
 * entry into the number displayed. Show also hides the labels whose kind is not asked for, while
 * Update leaves those labels as they are.
 */
#include "ship/CostLabels.h"

#include "upgrades/UpgradeUIResource.h"

namespace CostLabels
{
namespace
{
// The first entry of the kind in the price, if it asks for some.
const ResourceCostType* Asked(const std::vector<ResourceCostType>& cost, ResourceType type)
{
    // The first entry of the kind decides: an iron entry of 0 followed by one of 5 counts as not
    // asked.
    for (const ResourceCostType& entry : cost)
        if (entry.Type() == type)
            return entry.Amount() > 0.0f ? &entry : nullptr;
    return nullptr;
}
} // namespace

void Show(const std::vector<Handle<UpgradeUIResource>>& labels, const ResourceCost& cost, const Owed& owed)
{
    // Kept in a local because Asked returns pointers into it.
    const std::vector<ResourceCostType> real = cost.RealCost();
    for (UpgradeUIResource* label : Targets(labels))
    {
        if (!label)
            continue;
        label->Hide();
        if (const ResourceCostType* entry = Asked(real, label->Type()))
            label->Show(owed(*entry));
    }
}

void Update(const std::vector<Handle<UpgradeUIResource>>& labels, const ResourceCost& cost, const Owed& owed)
{
    const std::vector<ResourceCostType> real = cost.RealCost();
    for (UpgradeUIResource* label : Targets(labels))
        if (label)
            if (const ResourceCostType* entry = Asked(real, label->Type()))
                label->UpdateValue(owed(*entry));
}
} // namespace CostLabels
