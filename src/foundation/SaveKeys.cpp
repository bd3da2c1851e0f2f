/*
 * Builds preference keys from ids and kind names, and reads or writes flags under them. The
 * builders only format text and never touch the store. Changing a pattern orphans the values
 * already saved under the old one.
 */
#include "foundation/SaveKeys.h"

#include "platform/save/PreferenceStore.h"

#include <fmt/format.h>

namespace SaveKeys
{
std::string InventoryAmount(const std::string& inventoryId, ResourceType kind)
{
    // Inventory "BAG" with GOLD gives "BAG_GOLD_KEY". A kind outside the enum has an empty name,
    // so all such kinds would share one key.
    return fmt::format("{}_{}_KEY", inventoryId, ToString(kind));
}

std::string InventoryUnlocked(const std::string& inventoryId, ResourceType kind)
{
    return fmt::format("{}_{}_UNLOCKED_KEY", inventoryId, ToString(kind));
}

std::string ResourceStock(int nodeId)
{
    return fmt::format("RESOURCE_{}_KEY", nodeId);
}
std::string ResourceRespawn(int nodeId)
{
    return fmt::format("RESOURCE_{}_KEY_RESPAWN", nodeId);
}

std::string StashSpent(int stashId, ResourceType kind)
{
    return fmt::format("STASH_AREA_{}_{}_SPENT_KEY", stashId, ToString(kind));
}

std::string StashUnlocked(int stashId)
{
    return fmt::format("STASH_AREA_{}_UNLOCKED_KEY", stashId);
}
std::string CostAreaUnlocked(int costAreaId)
{
    return fmt::format("COST_AREA_{}_UNLOCKED_KEY", costAreaId);
}
std::string UpgradeLevel(const std::string& upgradeAssetName)
{
    return "UPGRADE_" + upgradeAssetName + "_LEVEL";
}
std::string TutorialStepCompleted(const std::string& step)
{
    return fmt::format("TUTORIAL_STEP{}_COMPLETED", step);
}

// Matches by prefix and suffix alone, so a key with a new ending must be added here to be covered.
bool IsNeverNegative(std::string_view key)
{
    // Every pattern ends in _KEY, _KEY_RESPAWN, _LEVEL or _COMPLETED, or is the collect flag.
    return key.ends_with("_KEY") || key.ends_with("_KEY_RESPAWN") ||
           (key.starts_with("UPGRADE_") && key.ends_with("_LEVEL")) ||
           (key.starts_with("TUTORIAL_STEP") && key.ends_with("_COMPLETED")) ||
           key == HAS_COLLECTED_FIRST_RESOURCE;
}

bool IsFlagSet(const PreferenceStore& store, const std::string& key)
{
    // The default of 0 makes an absent key read as not set.
    return store.GetInt(key, 0) == 1;
}
void SetFlag(PreferenceStore& store, const std::string& key)
{
    store.SetInt(key, 1);
}
} // namespace SaveKeys
