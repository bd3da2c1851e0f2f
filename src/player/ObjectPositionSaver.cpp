/*
 * Keeps live handles to the registered pickups and turns them into two saved arrays, and back into
 * pickups at start. The link between the arrays is the index alone: entry i of both describes the
 * same pickup. Saving rebuilds both arrays from the handles, so whatever is not registered at that
 * moment drops out of the saved state.
 */
#include "player/ObjectPositionSaver.h"

#include "foundation/ResourceType.h"
#include "foundation/SavedArrays.h"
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
    m_DropableResources.emplace_back(drop);
}

void ObjectPositionSaver::RemoveDropable(DropableResource* drop)
{
    // Handles are compared, and just the first match goes. The save below runs even when the
    // pickup was not registered.
    auto it =
        std::find(m_DropableResources.begin(), m_DropableResources.end(), Handle<DropableResource>(drop));
    if (it != m_DropableResources.end())
        m_DropableResources.erase(it);
    SaveLocations();
}

std::vector<DropableResource*> ObjectPositionSaver::DropableResources() const
{
    std::vector<DropableResource*> live;
    // Destroyed pickups are passed over here but stay in the list until the next save prunes it.
    for (const Handle<DropableResource>& drop : m_DropableResources)
        if (DropableResource* d = drop.Get())
            live.push_back(d);
    return live;
}

void ObjectPositionSaver::SaveLocations()
{
    // A pickup destroyed without being collected (its scene went away) is no longer in the world.
    std::erase_if(m_DropableResources, [](const Handle<DropableResource>& drop) { return !drop.IsLive(); });
    // The pruning above has to come first, because the loop below dereferences each handle without
    // a test.
    m_DropableResourcesTypes.clear();
    m_DropableResourcesPositions.clear();
    for (const Handle<DropableResource>& drop : m_DropableResources)
    {
        m_DropableResourcesTypes.push_back(static_cast<int32_t>(drop->Type()));
        m_DropableResourcesPositions.push_back(drop->Node().Position());
    }
    SetIntArray(Store(), DROPABLE_TYPES_KEY, m_DropableResourcesTypes);
    SetVector3Array(Store(), DROPABLE_POSITIONS_KEY, m_DropableResourcesPositions);
}

void ObjectPositionSaver::LoadLocations()
{
    m_DropableResourcesTypes = GetIntArray(Store(), DROPABLE_TYPES_KEY);
    m_DropableResourcesPositions = GetVector3Array(Store(), DROPABLE_POSITIONS_KEY);
    // Pairs are read only as far as both arrays reach: 5 kinds with 4 positions give 4 pickups,
    // and the fifth kind is ignored.
    const size_t count = std::min(m_DropableResourcesTypes.size(), m_DropableResourcesPositions.size());
    if (m_DropableResourcesTypes.size() != m_DropableResourcesPositions.size())
        Log::Warning("The saved pickups have {} kinds in {} but {} positions in {}; only {} are respawned",
                     m_DropableResourcesTypes.size(), DROPABLE_TYPES_KEY, m_DropableResourcesPositions.size(),
                     DROPABLE_POSITIONS_KEY, count);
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
    // The loop reads the member arrays, which SaveLocations clears and refills, so no save may run
    // before it ends.
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t kind = m_DropableResourcesTypes[i];
        // Separates a bad value, which is reported, from a known kind that merely has no template,
        // which is passed over silently below. With 3 templates, a valid kind 4 is skipped without
        // a warning.
        if (kind < 0 || kind >= static_cast<int32_t>(ALL_RESOURCE_TYPES.size()))
        {
            Log::Warning("{} entry {} holds {}, which is no resource kind; that pickup is skipped",
                         DROPABLE_TYPES_KEY, i, kind);
            continue;
        }
        const glm::vec3& position = m_DropableResourcesPositions[i];
        // One NaN or infinite coordinate is enough to reject the entry; the others are still
        // respawned.
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        {
            Log::Warning("{} entry {} is not a place in the world; that pickup is skipped",
                         DROPABLE_POSITIONS_KEY, i);
            continue;
        }
        // A kind without a template in the scene has no pickup to show.
        if (static_cast<size_t>(kind) >= m_DropableResourcesTemplates.size() ||
            !m_DropableResourcesTemplates[kind])
            continue;
        droper->SpawnDrop(m_DropableResourcesTemplates[kind]->Object(), position);
    }
}
