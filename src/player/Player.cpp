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
    if (CharacterIOMovement* mover = player->GetComponent<CharacterIOMovement>())
        container.BindInstanceWithId<CharacterIOMovement>("Astronaut", mover);
    container.BindInstanceWithId<SceneObject>("Astronaut", &player->Object());
    SceneNode* focus = player->CameraFocus();
    container.BindInstanceWithId<SceneNode>("CameraFocus", focus ? focus : &player->Node());
}

void Player::Awake()
{
    if (m_BeginAtSpawnPoint && m_PlayerSpawn)
        TeleportToSpawnPoint();
}

void Player::Start()
{
    if (m_SpeedUpgradeData)
    {
        m_SpeedUpgradeData->OnUpgrade.Subscribe<&Player::SetSpeed>(this);
        m_SubscribedSpeed = true;
    }
    SetSpeed();
    if (m_PlayerResourceCollector)
        OnShuttleEnter.Subscribe<&PlayerResourceCollector::RemoveAllResourcesInRange>(
            m_PlayerResourceCollector);
    // The beam's width is the effects' business: they follow the mining level the beam is drawn at.
    if (m_PlayerResourceCollector && m_PlayerFXController)
        m_PlayerResourceCollector->OnBeamDrawn.Subscribe<&PlayerFXController::SetLineWidth>(
            m_PlayerFXController);
    if (m_PlayerOxygen)
    {
        m_PlayerOxygen->OnWalkableAreaEnter.Subscribe<&Player::WalkTimeToStop>(this);
        m_PlayerOxygen->OnWalkableAreaExit.Subscribe<&Player::SpaceTimeToStop>(this);
    }
    OnShuttleEnter.Subscribe<&Player::EnteredShuttle>(this);
    OnShuttleExit.Subscribe<&Player::ExitedShuttle>(this);
}

void Player::OnDestroy()
{
    if (m_SubscribedSpeed)
        m_SpeedUpgradeData->OnUpgrade.Unsubscribe<&Player::SetSpeed>(this);
    m_SubscribedSpeed = false;
}

void Player::SetSpeed()
{
    if (!m_CharacterIOMovement || !m_Config)
        return;
    const float bonus = m_SpeedUpgradeData ? m_SpeedUpgradeData->CurrentLevel().Amount() : 0.0f;
    m_CharacterIOMovement->ChangeSpeed(m_Config->Speed() + bonus);
}

void Player::WalkTimeToStop(PlayerOxygen*)
{
    if (m_CharacterIOMovement)
        m_CharacterIOMovement->ChangeTimeToStop(m_TimeToStopInsideShip);
}

void Player::SpaceTimeToStop(PlayerOxygen*)
{
    if (m_CharacterIOMovement)
        m_CharacterIOMovement->ChangeTimeToStop(m_TimeToStopInSpace);
}

void Player::TeleportToSpawnPoint()
{
    if (m_PlayerSpawn)
        Node().SetPosition(m_PlayerSpawn->Position());
}

Routine Player::LerpToSpawnPoint(float duration, std::function<void()> onFinish)
{
    const glm::vec3 from = Node().Position();
    float counter = 0.0f;
    while (counter < duration)
    {
        counter += DeltaTime();
        const glm::vec3 to = m_PlayerSpawn ? m_PlayerSpawn->Position() : from;
        Node().SetPosition(from + (to - from) * std::min(1.0f, counter / duration));
        co_await NextFrame{};
    }
    if (onFinish)
        onFinish();
}

void Player::SetPlayerVisibilityTo(bool visible)
{
    if (m_PlayerModel)
        m_PlayerModel->SetActive(visible);
}
