#pragma once
// The ship's and the base's sounds, following their events: a drip for every unit paid into a stash
// area, higher as the drip speeds up; a fanfare when an area unlocks, and a bigger one when the ship
// rises a level (it then stands for the area's too); the doors opening and closing; and the shuttle's
// thruster looping while it moves.
//
// Stash areas and doors are found in the scene when this starts (areas already unlocked then are not
// listened to: their unlock at start replays the repaired world, it is not news). Doors have no events
// of their own: their animators' "Open" is watched instead, which already follows the lock.

#include "platform/audio/AudioService.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <vector>

template <class T> class Fields;
class Animator;
class CharacterIOMovement;
class Spaceship;
class StashArea;

class ShipSounds : public Component
{
  public:
    // Twice the music's level and more: each paid unit is heard over it, on a phone speaker too.
    static constexpr float DRIP_VOLUME = 1.0f;
    // The drip's pitch climbs by this factor over m_DripRampSeconds from the drip's start.
    static constexpr float DRIP_PITCH_RISE = 2.0f;
    static constexpr float FANFARE_VOLUME = 0.8f;
    static constexpr float DOOR_VOLUME = 0.55f;
    static constexpr float THRUSTER_VOLUME = 0.5f;

    static void Describe(Fields<ShipSounds>& f);
    // The drip's pitch `elapsed` seconds into a drip whose rate ramps over `rampSeconds`.
    static float DripPitch(double elapsed, float rampSeconds);

    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    struct Area
    {
        Handle<StashArea> Stash;
        double DripStart = 0.0;
    };
    struct Door
    {
        Handle<Animator> Watched;
        bool Open = false;
    };

    void WatchStashAreas();
    void WatchDoors();
    void Dripped(size_t area);
    void Unlocked();
    void LevelUp();
    void UpdateDoors();
    void UpdateThruster();
    void Play(const char* clip, float volume, float pitch = 1.0f);

    Handle<Spaceship> m_Spaceship;
    Handle<CharacterIOMovement> m_ShuttleMovement;
    float m_DripRampSeconds = 2.0f;
    std::vector<Area> m_Areas;
    std::vector<Door> m_Doors;
    LoopHandle m_Thruster;
    uint64_t m_LevelUpFrame = UINT64_MAX;
};
