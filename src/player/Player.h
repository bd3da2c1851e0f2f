#pragma once
// The astronaut aggregate at the root of its scene object: components above player/ reach its parts
// (mover, oxygen, life, mining, resource loss, effects, on-screen controls, inventory, body, camera
// focus) through the injected Player; those below it are given what they need beside it (BindInto).
// It wires its effects to its mining beam, sets the movement speed from the configuration and the
// speed upgrade, switches the stopping time between the ship and open space, keeps the shuttle state
// and moves the astronaut to the spawn point.
// Entering a walkable breathable area gives the short stopping time of the ship, leaving the last one
// (or the shuttle switching the tank) the long one of open space.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

#include <functional>

template <class T> class Fields;
class CharacterInput;
class CharacterIOMovement;
class Collider;
class DeathPopup;
class DiContainer;
class PlayerConfig;
class PlayerFXController;
class PlayerInventory;
class PlayerLife;
class PlayerOxygen;
class PlayerResourceCollector;
class PlayerResourceDroper;
class PlayerUIManager;
class Rigidbody;
class UpgradeData;

class Player : public Component
{
  public:
    // What the rest of the scene is given of the astronaut, without knowing the Player: its mover
    // (under the id "Astronaut"), its object (the same id: ore flies to it, the minimap follows it) and
    // the node the cameras lead with while it moves ("CameraFocus"; the astronaut itself without one).
    static void Describe(Fields<Player>& f);
    // Binds the player and the parts above; an astronaut without a mover has none bound.
    static void BindInto(DiContainer& container, Player* player);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    PlayerOxygen* GetPlayerOxygen() const { return m_PlayerOxygen; }
    PlayerLife* GetPlayerLife() const { return m_PlayerLife; }
    CharacterInput* GetCharacterInput() const { return m_CharacterInput; }
    CharacterIOMovement* GetCharacterIOMovement() const { return m_CharacterIOMovement; }
    PlayerResourceCollector* GetPlayerResourceCollector() const { return m_PlayerResourceCollector; }
    PlayerResourceDroper* GetPlayerResourceDroper() const { return m_PlayerResourceDroper; }
    PlayerFXController* GetPlayerFXController() const { return m_PlayerFXController; }
    PlayerUIManager* GetPlayerUIManager() const { return m_PlayerUIManager; }
    PlayerInventory* Inventory() const { return m_Inventory; }
    Rigidbody* Body() const { return m_Rigidbody; }
    Collider* CollisionVolume() const { return m_Collider; }
    SceneNode* CameraFocus() const { return m_CameraFocus; }
    SceneNode* PlayerSpawn() const { return m_PlayerSpawn; }
    PlayerConfig* GetPlayerConfig() const { return m_Config; }
    DeathPopup* GetDeathPopup() const { return m_DeathPopup; }
    bool IsInsideShuttle() const { return m_IsInsideShuttle; }

    // Puts the astronaut at the spawn point (rotation unchanged). Needs a spawn point.
    void TeleportToSpawnPoint();
    // Glides the astronaut to the spawn point over `duration` seconds (the spawn point is re-read at
    // every step), then calls onFinish one frame after arriving. Start it on the caller's component.
    Routine LerpToSpawnPoint(float duration, std::function<void()> onFinish);
    void SetPlayerVisibilityTo(bool visible);

    // The stopping times for inside the ship and open space, subscribed to the oxygen component's
    // walkable-area events.
    void WalkTimeToStop(PlayerOxygen* playerOxygen);
    void SpaceTimeToStop(PlayerOxygen* playerOxygen);

    Event<> OnShuttleEnter;
    Event<> OnShuttleExit;

  private:
    void SetSpeed();
    void EnteredShuttle() { m_IsInsideShuttle = true; }
    void ExitedShuttle() { m_IsInsideShuttle = false; }

    float m_TimeToStopInsideShip = 0.2f;
    float m_TimeToStopInSpace = 0.8f;
    bool m_BeginAtSpawnPoint = true;
    PlayerOxygen* m_PlayerOxygen = nullptr;
    PlayerLife* m_PlayerLife = nullptr;
    CharacterInput* m_CharacterInput = nullptr;
    CharacterIOMovement* m_CharacterIOMovement = nullptr;
    PlayerResourceCollector* m_PlayerResourceCollector = nullptr;
    PlayerResourceDroper* m_PlayerResourceDroper = nullptr;
    PlayerFXController* m_PlayerFXController = nullptr;
    PlayerUIManager* m_PlayerUIManager = nullptr;
    PlayerInventory* m_Inventory = nullptr;
    Rigidbody* m_Rigidbody = nullptr;
    Collider* m_Collider = nullptr;
    SceneObject* m_PlayerModel = nullptr;
    SceneNode* m_CameraFocus = nullptr;
    SceneNode* m_PlayerSpawn = nullptr;
    PlayerConfig* m_Config = nullptr;
    UpgradeData* m_SpeedUpgradeData = nullptr;
    DeathPopup* m_DeathPopup = nullptr;
    bool m_IsInsideShuttle = false;
    bool m_SubscribedSpeed = false;
};
