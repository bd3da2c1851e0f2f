#pragma once
// A price: a list of (kind, amount) entries embedded in other components' authored data.

#include "foundation/ResourceType.h"

#include <vector>

template <class T> class Fields;

class ResourceCostType
{
  public:
    // The amount starts at 0.
    explicit ResourceCostType(int type = 0) : m_Type(static_cast<ResourceType>(type)) {}
    ResourceCostType(ResourceType type, float amount) : m_Type(type), m_Amount(amount) {}

    static void Describe(Fields<ResourceCostType>& f);

    ResourceType Type() const { return m_Type; }
    float Amount() const { return m_Amount; }

  private:
    ResourceType m_Type = ResourceType::IRON;
    float m_Amount = 0.0f;
};

class ResourceCost
{
  public:
    ResourceCost() = default;
    explicit ResourceCost(std::vector<ResourceCostType> resources) : m_Resources(std::move(resources)) {}

    static void Describe(Fields<ResourceCost>& f);

    // The authored entries as they are, zero amounts included.
    const std::vector<ResourceCostType>& Cost() const { return m_Resources; }
    // The entries whose amount is not 0, in order.
    std::vector<ResourceCostType> RealCost() const;
    // Whether the inventory holds at least every entry's amount (caps and unlock flags play no part).
    // A template so that this shared price type need not know the inventory's class.
    template <class Inventory> bool HasResources(const Inventory& inventory) const
    {
        for (const ResourceCostType& entry : m_Resources)
            if (inventory.GetResourceAmount(entry.Type()).Amount() < entry.Amount())
                return false;
        return true;
    }

  private:
    std::vector<ResourceCostType> m_Resources;
};
