/*
 * Plays the ship's sounds by watching other components, which need not know about it. Payments,
 * unlocks and level-ups arrive as events subscribed to in Start, while doors and the shuttle's
 * thruster are polled in Update for changes of state. Each watched stash area has an entry in
 * m_Areas holding the start of its current drip, from which the pitch of each drip follows. The
 * thruster is a loop, so its handle is kept until the shuttle stops or the component is disabled.
 */
#include "ship/ShipSounds.h"

#include "control/CharacterIOMovement.h"
#include "platform/animation/Animator.h"
#include "platform/audio/SoundNames.h"
#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "ship/Spaceship.h"
#include "ship/SpaceshipDoor.h"
#include "ship/StashArea.h"

#include <algorithm>

void ShipSounds::Describe(Fields<ShipSounds>& f)
{
    f.Inject("m_Spaceship", &ShipSounds::m_Spaceship)
        .Field("m_ShuttleMovement", &ShipSounds::m_ShuttleMovement)
        .Field("m_DripRampSeconds", &ShipSounds::m_DripRampSeconds);
}

// Rises in a straight line from 1 to DRIP_PITCH_RISE, then holds: 1 s into a 2 s ramp gives the
// pitch halfway between them. A ramp of 0 or less gives the full pitch from the first drip.
float ShipSounds::DripPitch(double elapsed, float rampSeconds)
{
    const double k = rampSeconds > 0.0f ? std::clamp(elapsed / rampSeconds, 0.0, 1.0) : 1.0;
    return 1.0f + (DRIP_PITCH_RISE - 1.0f) * static_cast<float>(k);
}

void ShipSounds::Start()
{
    WatchStashAreas();
    WatchDoors();
    if (m_Spaceship)
        m_Spaceship->OnLevelUp.Subscribe<&ShipSounds::LevelUp>(this);
}

void ShipSounds::WatchStashAreas()
{
    for (StashArea* stash : GetScene().FindAll<StashArea>(true))
    {
        // An area that is already unlocked gets no listeners, so it makes no sound here.
        if (stash->IsUnlocked())
            continue;
        // The callbacks capture an index because a later push_back may move the entries, which
        // would leave a captured pointer or reference dangling.
        const size_t index = m_Areas.size();
        m_Areas.push_back({stash, 0.0});
        stash->OnStartSpendResources.Subscribe(LifeReference(),
                                               [this, index] { m_Areas[index].DripStart = GameTime(); });
        stash->OnSpendResource.Subscribe(LifeReference(), [this, index] { Dripped(index); });
        stash->OnUnlock().AddListener(LifeReference(), [this] { Unlocked(); });
    }
}

void ShipSounds::WatchDoors()
{
    for (SpaceshipDoor* door : GetScene().FindAll<SpaceshipDoor>(true))
        if (Animator* animator = door->GetComponent<Animator>())
            m_Doors.push_back({animator, animator->GetBool(SpaceshipDoor::OPEN_PARAMETER)});
}

void ShipSounds::Play(const char* clip, float volume, float pitch)
{
    GetEngine().Audio().PlayOneShot(clip, AudioBus::Effects, volume, pitch);
}

void ShipSounds::Dripped(size_t area)
{
    Play(Sounds::STASH_DRIP, DRIP_VOLUME, DripPitch(GameTime() - m_Areas[area].DripStart, m_DripRampSeconds));
}

void ShipSounds::Unlocked()
{
    // The last area of a level raises the ship inside its own unlock: one fanfare, the bigger one.
    if (m_LevelUpFrame != GetEngine().Clock().FrameCount())
        Play(Sounds::UNLOCK_FANFARE, FANFARE_VOLUME);
}

void ShipSounds::LevelUp()
{
    m_LevelUpFrame = GetEngine().Clock().FrameCount();
    Play(Sounds::LEVEL_UP_FANFARE, FANFARE_VOLUME);
}

void ShipSounds::Update()
{
    UpdateDoors();
    UpdateThruster();
}

void ShipSounds::UpdateDoors()
{
    static const int OPEN = Animator::StringToHash(SpaceshipDoor::OPEN_PARAMETER);
    for (Door& door : m_Doors)
    {
        const Animator* animator = door.Watched.Get();
        // Only a change gets past this test, so flipping the stored flag below brings it level
        // with the animator.
        if (!animator || animator->GetBool(OPEN) == door.Open)
            continue;
        door.Open = !door.Open;
        Play(door.Open ? Sounds::DOOR_OPEN : Sounds::DOOR_CLOSE, DOOR_VOLUME);
    }
}

void ShipSounds::UpdateThruster()
{
    const bool moving = m_ShuttleMovement && m_ShuttleMovement->IsMoving();
    // The handle doubles as the record that the loop is running, so a steady state neither starts
    // a second loop nor stops one twice.
    if (moving && !m_Thruster)
        m_Thruster =
            GetEngine().Audio().StartLoop(Sounds::SHUTTLE_THRUSTER, AudioBus::Effects, THRUSTER_VOLUME, 1.0f);
    else if (!moving && m_Thruster)
    {
        GetEngine().Audio().StopLoop(m_Thruster);
        m_Thruster = {};
    }
}

// Update cannot be relied on to stop the loop once the component is disabled. Clearing the handle
// lets Update start a new loop if the component is enabled again while the shuttle moves.
void ShipSounds::OnDisable()
{
    if (m_Thruster)
        GetEngine().Audio().StopLoop(m_Thruster);
    m_Thruster = {};
}
