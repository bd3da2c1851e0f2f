#pragma once
// Everything the astronaut carries: one amount per resource kind, each saved the moment it changes,
// plus two optional carry limits that callers consult before picking more up. Shared by reference.

#include "foundation/ResourceType.h"
#include "platform/core/Event.h"
#include "platform/data/DataAsset.h"

#include <memory>
#include <string>
#include <vector>

template <class T> class Fields;
class PreferenceStore;

class PlayerInventory : public DataAsset
{
  public:
    // The amount of one kind. Its events fire for every write, whoever makes it (death losses write here
    // directly, bypassing the inventory's OnResourcesUpdated).
    class ResourceAmount
    {
      public:
        static constexpr const char* RESOURCE_KEY = "{0}_{1}_KEY";
        static constexpr const char* RESOURCE_UNLOCKED_KEY = "{0}_{1}_UNLOCKED_KEY";

        // Reads the saved amount from the store it is kept in; raises nothing and writes nothing.
        ResourceAmount(PreferenceStore& store, std::string id, ResourceType type);
        ResourceAmount(const ResourceAmount&) = delete;
        ResourceAmount& operator=(const ResourceAmount&) = delete;

        ResourceType Type() const { return m_Type; }
        float Amount() const { return m_Amount; }
        // Read from the store at every call, so nothing can disagree with the save.
        bool IsUnlocked() const;
        void Add(float amount) { SetAmount(m_Amount + amount); }
        void Remove(float amount) { SetAmount(m_Amount - amount); }

        Event<> OnUnlocked;
        Event<> OnAmountUpated;

      private:
        friend class PlayerInventory;
        void SetAmount(float value);
        // Follows a later Init: the saved amount under the id, raised to subscribers when it differs.
        void Reload(const std::string& id);

        PreferenceStore* m_Store;
        std::string m_ID;
        ResourceType m_Type;
        float m_Amount = 0.0f;
        std::string m_AmountKey; // built once: amounts are written at every mining hit
        std::string m_UnlockedKey;
    };

    static constexpr const char* FIRST_RESOURCE_KEY = "HAS_COLLECTED_FIRST_RESOURCE";
    static constexpr float NO_CAP = -1.0f;

    static void Describe(Fields<PlayerInventory>& f);

    const std::vector<std::unique_ptr<ResourceAmount>>& Resources() const { return m_Resources; }
    // The entry of a kind. Asking before Init, or for a value outside the enumeration, is a programming
    // error: it throws std::logic_error.
    ResourceAmount& GetResourceAmount(ResourceType type) const;
    bool HasResourceAmount(ResourceType type, float amount) const;
    bool HasResource() const;
    bool HasCollectedFirstResource() const;
    // Sets the first-resource flag (once) when a resource actually arrives. CanCollect sets it only when
    // no cap is configured, so with caps the collector's first hit is what sets it.
    void MarkFirstResourceCollected();
    // Whether the player may take more of a kind. With no caps at all this also sets the first-resource flag.
    bool CanCollect(ResourceType type);

    void Init() { Init(""); }
    // Reads the entries from the save of the asset's engine. Run again, it keeps the entries of the
    // earlier Init (and their subscribers) and only re-reads them, so no one holds a dropped entry.
    void Init(const std::string& id);
    const std::string& ID() const { return m_ID; }

    // Neither checks the caps nor the sign of the amount.
    void AddResource(ResourceType type, float amount);
    void RemoveResouce(ResourceType type, float amount);
    // Editor convenience: empties every unlocked kind.
    void CleanAllResources();

    float MaxIndividualResources() const { return m_MaxIndividualResources; }
    float MaxResources() const { return m_MaxResources; }

    Event<> OnResourcesUpdated;

  private:
    float TotalAmount() const;
    PreferenceStore& Store() const;

    std::string m_ID;
    float m_MaxIndividualResources = NO_CAP;
    float m_MaxResources = NO_CAP;
    std::vector<std::unique_ptr<ResourceAmount>> m_Resources;
};

using ResourceAmount = PlayerInventory::ResourceAmount;
