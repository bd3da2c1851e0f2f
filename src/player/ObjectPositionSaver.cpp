/*
 * Keeps the list of pickups in the world and mirrors it into two saved arrays, where the same
 * index means the same pickup. A removal during a frame only marks the pickup in m_Removed; the
 * list is compacted and written when the frame's work ends, and DropableResources hides marked
 * pickups until then. On start the arrays are read back, damaged or surplus entries are filtered
 * out, and the rest go to the player's droper.
 */
#include "player/ObjectPositionSaver.h"

#include "foundation/ResourceType.h"
#include "foundation/SavedArrays.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/SceneObject.h"
#include "player/DropableResource.h"
#include "player/Player.h"
#include "player/PlayerResourceDroper.h"

#include <algorithm>
#include <cmath>

void ObjectPositionSaver::Describe(Fields<ObjectPositionSaver>& f)
{
    f.Field("m_DropableResourcesTemplates", &ObjectPositionSaver::m_DropableResourcesTemplates)
        .Inject("m_Player", &ObjectPositionSaver::m_Player);
}

void ObjectPositionSaver::Start()
{
    LoadLocations();
}

void ObjectPositionSaver::AddDropable(DropableResource* drop)
{
    // The pool may hand a pickup collected in this frame straight out again: forget the old entry first.
    if (m_Removed.contains(drop))
        ForgetRemoved();
    // Appending keeps spawn order, which is what lets LoadLocations treat the last entries as the
    // newest.
    m_DropableResources.emplace_back(drop);
}

void ObjectPositionSaver::RemoveDropable(DropableResource* drop)
{
    if (GetEngine().InFrameWork())
    {
        m_Removed.insert(drop);
        // The flag is not reset, so one subscription serves all later frames; a second one would
        // run the handler twice.
        if (!m_SubscribedFrameEnd)
        {
            GetEngine().FrameWorkEnding().Subscribe<&ObjectPositionSaver::SaveIfRemoved>(this);
            m_SubscribedFrameEnd = true;
        }
        return;
    }
    auto it =
        std::find(m_DropableResources.begin(), m_DropableResources.end(), Handle<DropableResource>(drop));
    // A pickup that is not registered changes nothing in the list, but the save below still runs.
    if (it != m_DropableResources.end())
        m_DropableResources.erase(it);
    SaveLocations();
}

void ObjectPositionSaver::ForgetRemoved()
{
    if (m_Removed.empty())
        return;
    // One pass drops all marked pickups, keeping the order of the others. The pointers in
    // m_Removed are only compared, never dereferenced.
    std::erase_if(m_DropableResources,
                  [this](const Handle<DropableResource>& drop) { return m_Removed.contains(drop.Get()); });
    m_Removed.clear();
}

void ObjectPositionSaver::SaveIfRemoved()
{
    // SaveLocations empties m_Removed, so a save made earlier in the frame with no removal after
    // it leaves nothing to do here.
    if (!m_Removed.empty())
        SaveLocations();
}

std::vector<DropableResource*> ObjectPositionSaver::DropableResources() const
{
    std::vector<DropableResource*> live;
    for (const Handle<DropableResource>& drop : m_DropableResources)
        if (DropableResource* d = drop.Get(); d && !m_Removed.contains(d))
            live.push_back(d);
    return live;
}

void ObjectPositionSaver::SaveLocations()
{
    // A pickup destroyed without being collected (its scene went away) is no longer in the world.
    ForgetRemoved();
    // Dead handles have to go before the loop below, which dereferences each entry without a
    // check.
    std::erase_if(m_DropableResources, [](const Handle<DropableResource>& drop) { return !drop.IsLive(); });
    m_DropableResourcesTypes.clear();
    m_DropableResourcesPositions.clear();
    for (const Handle<DropableResource>& drop : m_DropableResources)
    {
        // The kind is saved as its number and later used as the template index, so renumbering the
        // kinds would change what existing saves respawn.
        m_DropableResourcesTypes.push_back(static_cast<int32_t>(drop->Type()));
        m_DropableResourcesPositions.push_back(drop->Node().Position());
    }
    SetIntArray(Store(), DROPABLE_TYPES_KEY, m_DropableResourcesTypes);
    SetVector3Array(Store(), DROPABLE_POSITIONS_KEY, m_DropableResourcesPositions);
}

// Writes nothing itself: entries skipped here stay in the store until the next SaveLocations.
void ObjectPositionSaver::LoadLocations()
{
    m_DropableResourcesTypes = GetIntArray(Store(), DROPABLE_TYPES_KEY);
    m_DropableResourcesPositions = GetVector3Array(Store(), DROPABLE_POSITIONS_KEY);
    // Only complete pairs are usable: 5 kinds with 3 positions leave the first 3 pickups.
    const size_t count = std::min(m_DropableResourcesTypes.size(), m_DropableResourcesPositions.size());
    if (m_DropableResourcesTypes.size() != m_DropableResourcesPositions.size())
        Log::Warning("The saved pickups have {} kinds in {} but {} positions in {}; only {} are respawned",
                     m_DropableResourcesTypes.size(), DROPABLE_TYPES_KEY, m_DropableResourcesPositions.size(),
                     DROPABLE_POSITIONS_KEY, count);
    // Leaving before the droper is looked up means a missing one is reported only when there are
    // pickups to respawn.
    if (count == 0)
        return;
    PlayerResourceDroper* droper = m_Player ? m_Player->GetPlayerResourceDroper() : nullptr;
    if (!droper)
    {
        Log::Error("ObjectPositionSaver on '{}' cannot respawn {} saved pickups: the Player has no "
                   "m_PlayerResourceDroper; set it in the scene file",
                   Object().Name(), count);
        return;
    }
    // Damaged entries are counted, and said once per key: a save can hold thousands of them.
    size_t badKinds = 0, badPlaces = 0;
    size_t firstBadKind = 0, firstBadPlace = 0;
    std::vector<size_t> kept;
    kept.reserve(std::min(count, MAX_SAVED_PICKUPS));
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t kind = m_DropableResourcesTypes[i];
        // The range check relies on the kinds being numbered from 0 without gaps, and it keeps a
        // negative value from becoming a huge index below.
        if (kind < 0 || kind >= static_cast<int32_t>(ALL_RESOURCE_TYPES.size()))
        {
            // The counter is compared before it grows, so only the first hit stores its index: bad
            // entries 7 and 9 leave firstBadKind at 7 and badKinds at 2.
            firstBadKind = badKinds++ == 0 ? i : firstBadKind;
            continue;
        }
        const glm::vec3& position = m_DropableResourcesPositions[i];
        // Rejects NaN and infinite coordinates. An entry whose kind is bad as well never gets here
        // and is counted once, as a bad kind.
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        {
            firstBadPlace = badPlaces++ == 0 ? i : firstBadPlace;
            continue;
        }
        kept.push_back(i);
    }
    if (badKinds > 0)
        Log::Warning("{} holds {} entries that are no resource kind (the first, entry {}, holds {}); those "
                     "pickups are skipped",
                     DROPABLE_TYPES_KEY, badKinds, firstBadKind, m_DropableResourcesTypes[firstBadKind]);
    if (badPlaces > 0)
        Log::Warning("{} holds {} entries that are not a place in the world (the first is entry {}); those "
                     "pickups are skipped",
                     DROPABLE_POSITIONS_KEY, badPlaces, firstBadPlace);
    // The newest are kept: they are the last deaths' drops, the ones a player may go back for.
    if (kept.size() > MAX_SAVED_PICKUPS)
    {
        Log::Warning(
            "{} holds {} pickups, more than the {} the game respawns; the newest {} (entries {} to {}) "
            "are kept and the rest are gone",
            DROPABLE_TYPES_KEY, kept.size(), MAX_SAVED_PICKUPS, MAX_SAVED_PICKUPS,
            kept[kept.size() - MAX_SAVED_PICKUPS], kept.back());
        // Cuts from the front, where the oldest are: of 10003 intact entries, indices 0 to 2 go
        // and 3 to 10002 stay.
        kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(MAX_SAVED_PICKUPS));
    }
    m_DropableResources.reserve(m_DropableResources.size() + kept.size());
    // The kept values are indices into both arrays, which are read while spawning, so
    // SaveLocations must not rebuild them before this loop is done.
    for (size_t i : kept)
    {
        const int32_t kind = m_DropableResourcesTypes[i];
        // A kind without a template in the scene has no pickup to show.
        if (static_cast<size_t>(kind) >= m_DropableResourcesTemplates.size() ||
            !m_DropableResourcesTemplates[kind])
            continue;
        droper->SpawnDrop(m_DropableResourcesTemplates[kind]->Object(), m_DropableResourcesPositions[i]);
    }
}
