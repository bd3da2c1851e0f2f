/*
 * Player gathers the astronaut's parts behind getters and connects them through events instead of
 * polling. The data path starts with the registered fields. Awake may place the astronaut at the
 * spawn point, and Start then subscribes the handlers that keep speed, stopping time and the
 * shuttle flag current. PlayerLife builds on the two ways of reaching the spawn point, the instant
 * teleport and the timed glide, when it revives the astronaut. The handlers test the handles they
 * use, so a missing part turns its feature off and leaves the rest running.
 */
#include "player/Player.h"

#include "control/CharacterIOMovement.h"
#include "control/CharacterInput.h"
#include "foundation/PlayerConfig.h"
#include "platform/data/DiContainer.h"
#include "platform/data/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "player/PlayerFXController.h"
#include "player/PlayerLife.h"
#include "player/PlayerOxygen.h"
#include "player/PlayerResourceDroper.h"
#include "player/PlayerUIManager.h"
#include "presentation/DeathPopup.h"
#include "resources/PlayerInventory.h"
#include "resources/PlayerResourceCollector.h"
#include "resources/UpgradeData.h"

// The death popup is registered with Inject and the other members with Field: it comes from the
// container, so it has to be bound there and not named among the fields.
void Player::Describe(Fields<Player>& f)
{
    f.Field("m_TimeToStopInsideShip", &Player::m_TimeToStopInsideShip)
        .Field("m_TimeToStopInSpace", &Player::m_TimeToStopInSpace)
        .Field("m_BeginAtSpawnPoint", &Player::m_BeginAtSpawnPoint)
        .Field("m_PlayerOxygen", &Player::m_PlayerOxygen)
        .Field("m_PlayerLife", &Player::m_PlayerLife)
        .Field("m_CharacterInput", &Player::m_CharacterInput)
        .Field("m_CharacterIOMovement", &Player::m_CharacterIOMovement)
        .Field("m_PlayerResourceCollector", &Player::m_PlayerResourceCollector)
        .Field("m_PlayerResourceDroper", &Player::m_PlayerResourceDroper)
        .Field("m_PlayerFXController", &Player::m_PlayerFXController)
        .Field("m_PlayerUIManager", &Player::m_PlayerUIManager)
        .Field("m_Inventory", &Player::m_Inventory)
        .Field("m_Rigidbody", &Player::m_Rigidbody)
        .Field("m_Collider", &Player::m_Collider)
        .Field("m_PlayerModel", &Player::m_PlayerModel)
        .Field("m_CameraFocus", &Player::m_CameraFocus)
        .Field("m_PlayerSpawn", &Player::m_PlayerSpawn)
        .Field("m_Config", &Player::m_Config)
        .Field("m_SpeedUpgradeData", &Player::m_SpeedUpgradeData)
        .Inject("m_DeathPopup", &Player::m_DeathPopup)
        .Method("SetPlayerVisibilityTo", &Player::SetPlayerVisibilityTo)
        .Method("TeleportToSpawnPoint", &Player::TeleportToSpawnPoint);
}

void Player::BindInto(DiContainer& container, Player* player)
{
    container.BindInstance<Player>(player);
    if (!player)
        return; // what needs the astronaut then fails at injection, naming what is missing
    // Looked up on the object itself and not read from m_CharacterIOMovement, so this binding does
    // not depend on that field being filled in.
    if (CharacterIOMovement* mover = player->GetComponent<CharacterIOMovement>())
        container.BindInstanceWithId<CharacterIOMovement>("Astronaut", mover);
    container.BindInstanceWithId<SceneObject>("Astronaut", &player->Object());
    SceneNode* focus = player->CameraFocus();
    container.BindInstanceWithId<SceneNode>("CameraFocus", focus ? focus : &player->Node());
}

PlayerOxygen* Player::GetPlayerOxygen() const
{
    return m_PlayerOxygen.Get();
}
PlayerLife* Player::GetPlayerLife() const
{
    return m_PlayerLife.Get();
}
CharacterInput* Player::GetCharacterInput() const
{
    return m_CharacterInput.Get();
}
CharacterIOMovement* Player::GetCharacterIOMovement() const
{
    return m_CharacterIOMovement.Get();
}
PlayerResourceCollector* Player::GetPlayerResourceCollector() const
{
    return m_PlayerResourceCollector.Get();
}
PlayerResourceDroper* Player::GetPlayerResourceDroper() const
{
    return m_PlayerResourceDroper.Get();
}
PlayerFXController* Player::GetPlayerFXController() const
{
    return m_PlayerFXController.Get();
}
PlayerUIManager* Player::GetPlayerUIManager() const
{
    return m_PlayerUIManager.Get();
}
Rigidbody* Player::Body() const
{
    return m_Rigidbody.Get();
}
Collider* Player::CollisionVolume() const
{
    return m_Collider.Get();
}
SceneNode* Player::CameraFocus() const
{
    return m_CameraFocus.Get();
}
SceneNode* Player::PlayerSpawn() const
{
    return m_PlayerSpawn.Get();
}
DeathPopup* Player::GetDeathPopup() const
{
    return m_DeathPopup.Get();
}

void Player::Awake()
{
    // Without a spawn point the astronaut stays where the scene placed it.
    if (m_BeginAtSpawnPoint && m_PlayerSpawn.Get())
        TeleportToSpawnPoint();
}

void Player::Start()
{
    if (m_SpeedUpgradeData)
    {
        // The flag records that the subscription was made, and OnDestroy relies on it.
        m_SpeedUpgradeData->OnUpgrade.Subscribe<&Player::SetSpeed>(this);
        m_SubscribedSpeed = true;
    }
    // Applied once by hand so that the configured speed and the bonus of the level already reached
    // hold from the start, without waiting for the next upgrade.
    SetSpeed();
    if (PlayerResourceCollector* collector = m_PlayerResourceCollector.Get())
    {
        OnShuttleEnter.Subscribe<&PlayerResourceCollector::RemoveAllResourcesInRange>(collector);
        // The beam's width is the effects' business: they follow the mining level the beam is drawn at.
        if (PlayerFXController* effects = m_PlayerFXController.Get())
            collector->OnBeamDrawn.Subscribe<&PlayerFXController::SetLineWidth>(effects);
    }
    if (PlayerOxygen* oxygen = m_PlayerOxygen.Get())
    {
        oxygen->OnWalkableAreaEnter.Subscribe<&Player::WalkTimeToStop>(this);
        oxygen->OnWalkableAreaExit.Subscribe<&Player::SpaceTimeToStop>(this);
    }
    // These two handlers are what moves m_IsInsideShuttle after its initial false. PlayerLife
    // reads the flag to decide whether breathable air ends the countdown to death.
    OnShuttleEnter.Subscribe<&Player::EnteredShuttle>(this);
    OnShuttleExit.Subscribe<&Player::ExitedShuttle>(this);
}

void Player::OnDestroy()
{
    // If the player is destroyed before Start ran, or has no speed upgrade, the flag is false and
    // the upgrade data is not touched.
    if (m_SubscribedSpeed)
        m_SpeedUpgradeData->OnUpgrade.Unsubscribe<&Player::SetSpeed>(this);
    m_SubscribedSpeed = false;
}

// Recomputes the total from the configuration each time and does not add to the mover's current
// speed, so repeated upgrades do not pile up. With a configured speed of 5, a bonus of 2 gives 7,
// and a later bonus of 3 gives 8, not 10.
void Player::SetSpeed()
{
    CharacterIOMovement* mover = m_CharacterIOMovement.Get();
    if (!mover || !m_Config)
        return;
    const float bonus = m_SpeedUpgradeData ? m_SpeedUpgradeData->CurrentLevel().Amount() : 0.0f;
    mover->ChangeSpeed(m_Config->Speed() + bonus);
}

void Player::WalkTimeToStop(PlayerOxygen*)
{
    if (CharacterIOMovement* mover = m_CharacterIOMovement.Get())
        mover->ChangeTimeToStop(m_TimeToStopInsideShip);
}

void Player::SpaceTimeToStop(PlayerOxygen*)
{
    if (CharacterIOMovement* mover = m_CharacterIOMovement.Get())
        mover->ChangeTimeToStop(m_TimeToStopInSpace);
}

// Without a spawn point the position is left alone, so a revival that teleports then happens on
// the spot.
void Player::TeleportToSpawnPoint()
{
    if (SceneNode* spawn = m_PlayerSpawn.Get())
        Node().SetPosition(spawn->Position());
}

// Each step blends from the fixed starting position, not from the last one, so the glide is linear
// in time. With a duration of 2 and frames of 0.5 seconds the fractions are 0.25, 0.5, 0.75 and 1.
// A duration of zero or less skips the loop: nothing moves and onFinish is called straight away.
Routine Player::LerpToSpawnPoint(float duration, std::function<void()> onFinish)
{
    const glm::vec3 from = Node().Position();
    float counter = 0.0f;
    while (counter < duration)
    {
        counter += DeltaTime();
        const SceneNode* spawn = m_PlayerSpawn.Get();
        // If the spawn point is gone, the target becomes the start: the astronaut holds still, but
        // the time still runs out and onFinish is still called.
        const glm::vec3 to = spawn ? spawn->Position() : from;
        // The cap stops a long last frame from overshooting: 2.1 seconds of 2 would give 1.05 and
        // land past the target.
        Node().SetPosition(from + (to - from) * std::min(1.0f, counter / duration));
        co_await NextFrame{};
    }
    if (onFinish)
        onFinish();
}

void Player::SetPlayerVisibilityTo(bool visible)
{
    if (SceneObject* model = m_PlayerModel.Get())
        model->SetActive(visible);
}
