#pragma once
// The cost labels of a price, shared by stash areas and cost areas: each label shows what is still
// owed of its kind; labels whose kind the price does not ask for stay hidden.

#include "foundation/ResourceCost.h"
#include "platform/core/Handle.h"

#include <functional>
#include <vector>

class UpgradeUIResource;

namespace CostLabels
{
// What is still owed of a price entry.
using Owed = std::function<float(const ResourceCostType&)>;

// Hides every label, then shows those whose kind has a non-zero entry in the price.
void Show(const std::vector<Handle<UpgradeUIResource>>& labels, const ResourceCost& cost, const Owed& owed);
// Updates the amount of the labels whose kind has a non-zero entry in the price; leaves the others.
void Update(const std::vector<Handle<UpgradeUIResource>>& labels, const ResourceCost& cost, const Owed& owed);
} // namespace CostLabels
