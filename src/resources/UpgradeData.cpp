/*
 * Reads and raises the saved level of one upgrade track. Queries about the current level go
 * through ClampedIndex, which fetches the stored number and fits it to m_Levels, so no level is
 * cached here. Upgrade writes the next index to the store, then tells listeners and analytics.
 */
#include "resources/UpgradeData.h"

#include "foundation/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/save/PreferenceStore.h"
#include "services/AnalyticsHelper.h"

#include <algorithm>

namespace
{
// Answers for the missing level when m_Levels is empty; it lives at namespace scope so that the
// references handed out stay valid.
const UpgradeData::UpgradeLevel NO_LEVEL;
} // namespace

void UpgradeData::UpgradeLevel::Describe(Fields<UpgradeLevel>& f)
{
    f.Field("m_Amount", &UpgradeLevel::m_Amount).Field("m_Cost", &UpgradeLevel::m_Cost);
}

void UpgradeData::Describe(Fields<UpgradeData>& f)
{
    f.Field("m_AnalyticsName", &UpgradeData::m_AnalyticsName)
        .Field("m_name", &UpgradeData::m_name)
        .Field("m_Levels", &UpgradeData::m_Levels);
}

void UpgradeData::OnLoaded()
{
    if (m_Levels.empty())
        Log::Error("Upgrade " + Name() + " has no levels; add at least one to m_Levels");
}

std::string UpgradeData::LEVEL_SAVE_KEY() const
{
    // Keyed by the asset's name, so renaming the asset leaves its saved level behind.
    return SaveKeys::UpgradeLevel(Name());
}

int UpgradeData::ClampedIndex() const
{
    // Below 0 the store answers the default; past the last level it warns once and answers the last.
    const int last = std::max(0, static_cast<int>(m_Levels.size()) - 1);
    return std::max(0, GetEngine().Store().GetIntAtMost(LEVEL_SAVE_KEY(), 0, last));
}

int UpgradeData::CurrentLevelIndex() const
{
    return ClampedIndex();
}

const UpgradeData::UpgradeLevel& UpgradeData::CurrentLevel() const
{
    return m_Levels.empty() ? NO_LEVEL : m_Levels[ClampedIndex()];
}

const ResourceCost& UpgradeData::NextLevelCost() const
{
    // With three levels, index 1 gives the cost of the level at index 2; index 2 has no next and
    // falls back to the last level's cost.
    const size_t next = static_cast<size_t>(ClampedIndex()) + 1;
    return next < m_Levels.size() ? m_Levels[next].ResourceCost() : MaxLevel().ResourceCost();
}

const UpgradeData::UpgradeLevel& UpgradeData::MaxLevel() const
{
    return m_Levels.empty() ? NO_LEVEL : m_Levels.back();
}

bool UpgradeData::IsAtMaxLevel() const
{
    // With no levels this compares 0 >= -1, which is true, so Upgrade refuses.
    return ClampedIndex() >= static_cast<int>(m_Levels.size()) - 1;
}

void UpgradeData::SetCurrentLevelIndex(int index)
{
    PreferenceStore& store = GetEngine().Store();
    store.SetInt(LEVEL_SAVE_KEY(), index);
    store.Flush();
}

void UpgradeData::Upgrade()
{
    if (IsAtMaxLevel())
    {
        Log::Error("Upgrade " + Name() +
                   " is already at max level. Can't upgrade. Please check IsAtMaxLevel first");
        return;
    }
    // Saved before OnUpgrade is raised, so handlers already read the new level; going up from
    // index 0, analytics gets number 2.
    SetCurrentLevelIndex(CurrentLevelIndex() + 1);
    OnUpgrade.Raise();
    AnalyticsHelper::Upgrade(GetEngine(), m_AnalyticsName, CurrentLevelNumber());
}
