#pragma once
// The registry of pickups lying in the world, kept in the saved state as two parallel arrays: the kind
// of each pickup and its world position. It saves after each pickup leaves it and whenever the drop of a
// death asks it to; when it starts it respawns the saved pickups through the player's droper.

#include "foundation/SaveKeys.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

template <class T> class Fields;
class DropableResource;
class Player;

class ObjectPositionSaver : public Component
{
  public:
    inline static const std::string& DROPABLE_TYPES_KEY = SaveKeys::DROPABLE_TYPES_KEY;
    inline static const std::string& DROPABLE_POSITIONS_KEY = SaveKeys::DROPABLE_POSITIONS_KEY;
    // The most saved pickups respawned at a launch. A death drops a fifth of what is carried, a few hundred
    // units at most: this is dozens of deaths' worth with nothing picked up, and still a quick start.
    static constexpr size_t MAX_SAVED_PICKUPS = 10000;

    static void Describe(Fields<ObjectPositionSaver>& f);
    void Start() override;

    // Registers a pickup; nothing is saved until SaveLocations.
    void AddDropable(DropableResource* drop);
    // Forgets a pickup and saves the rest: at once between frames; inside a frame once, at the end of its
    // work, however many pickups the frame collected (each save writes every pickup).
    void RemoveDropable(DropableResource* drop);
    // Writes the kinds and current world positions of the registered pickups, in spawn order.
    void SaveLocations();

    // The pickups lying in the world, in spawn order.
    std::vector<DropableResource*> DropableResources() const;

  private:
    void LoadLocations();
    void ForgetRemoved();
    void SaveIfRemoved();

    // Entry k is the pickup template of the resource kind with value k.
    std::vector<Handle<DropableResource>> m_DropableResourcesTemplates;
    // Handles: a pickup can be destroyed (with its scene) while it is registered.
    std::vector<Handle<DropableResource>> m_DropableResources;
    std::vector<int32_t> m_DropableResourcesTypes;
    std::vector<glm::vec3> m_DropableResourcesPositions;
    Handle<Player> m_Player;
    // Collected during the frame's work, still in m_DropableResources until its end.
    std::unordered_set<DropableResource*> m_Removed;
    bool m_SubscribedFrameEnd = false;
};
