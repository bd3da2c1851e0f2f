#pragma once
// Every key the game keeps in the PreferenceStore, built from its fixed pattern. Flags are integers:
// 1 means set; any other value, or no value, means not set. Nothing deletes a key or clears a flag.

#include "foundation/ResourceType.h"

#include <string>
#include <string_view>

class PreferenceStore;

namespace SaveKeys
{
inline const std::string HAS_COLLECTED_FIRST_RESOURCE = "HAS_COLLECTED_FIRST_RESOURCE";
inline const std::string TUTORIAL_STORY_TELLING_SAVE_KEY = "TUTORIAL_STORY_TELLING_SAVE_KEY";
inline const std::string DROPABLE_TYPES_KEY = "DROPABLE_TYPES_KEY";
inline const std::string DROPABLE_POSITIONS_KEY = "DROPABLE_POSITIONS_KEY";
// The tutorial steps that save a flag: TUTORIAL_STEP2_COMPLETED ... TUTORIAL_STEPOXYGEN_COMPLETED.
inline const char* const TUTORIAL_SAVED_STEPS[] = {"2", "3", "4", "OXYGEN"};

// "{inventory}_{KIND}_KEY": amount carried (float).
std::string InventoryAmount(const std::string& inventoryId, ResourceType kind);
// "{inventory}_{KIND}_UNLOCKED_KEY": the kind has been gained once (flag).
std::string InventoryUnlocked(const std::string& inventoryId, ResourceType kind);
// "RESOURCE_{id}_KEY": stock left in a node (float).
std::string ResourceStock(int nodeId);
// "RESOURCE_{id}_KEY_RESPAWN": seconds before an emptied node refills (float).
std::string ResourceRespawn(int nodeId);
// "STASH_AREA_{id}_{KIND}_SPENT_KEY": units paid into a stash area (float).
std::string StashSpent(int stashId, ResourceType kind);
// "STASH_AREA_{id}_UNLOCKED_KEY" (flag).
std::string StashUnlocked(int stashId);
// "COST_AREA_{id}_UNLOCKED_KEY" (flag).
std::string CostAreaUnlocked(int costAreaId);
// "UPGRADE_{asset object name}_LEVEL": 0-based level index (int).
std::string UpgradeLevel(const std::string& upgradeAssetName);
// "TUTORIAL_STEP{step}_COMPLETED" (flag); step is "2", "3", "4" or "OXYGEN".
std::string TutorialStepCompleted(const std::string& step);

// True for the numeric keys of the table above, none of which the game ever writes below 0 (amounts are
// clamped, stocks and timers count down to 0, levels are indices, flags are 1). The store reads a negative
// one as damage (PreferenceStore::SetNonNegativeKeys).
bool IsNeverNegative(std::string_view key);

bool IsFlagSet(const PreferenceStore& store, const std::string& key);
void SetFlag(PreferenceStore& store, const std::string& key);
} // namespace SaveKeys
