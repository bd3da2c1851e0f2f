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
#include "platform/core/Handle.h"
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

    // The parts, each null once it is gone: any of them can be destroyed before the player.
    PlayerOxygen* GetPlayerOxygen() const;
    PlayerLife* GetPlayerLife() const;
    CharacterInput* GetCharacterInput() const;
    CharacterIOMovement* GetCharacterIOMovement() const;
    PlayerResourceCollector* GetPlayerResourceCollector() const;
    PlayerResourceDroper* GetPlayerResourceDroper() const;
    PlayerFXController* GetPlayerFXController() const;
    PlayerUIManager* GetPlayerUIManager() const;
    PlayerInventory* Inventory() const { return m_Inventory; }
    Rigidbody* Body() const;
    Collider* CollisionVolume() const;
    SceneNode* CameraFocus() const;
    SceneNode* PlayerSpawn() const;
    PlayerConfig* GetPlayerConfig() const { return m_Config; }
    DeathPopup* GetDeathPopup() const;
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
    Handle<PlayerOxygen> m_PlayerOxygen;
    Handle<PlayerLife> m_PlayerLife;
    Handle<CharacterInput> m_CharacterInput;
    Handle<CharacterIOMovement> m_CharacterIOMovement;
    Handle<PlayerResourceCollector> m_PlayerResourceCollector;
    Handle<PlayerResourceDroper> m_PlayerResourceDroper;
    Handle<PlayerFXController> m_PlayerFXController;
    Handle<PlayerUIManager> m_PlayerUIManager;
    PlayerInventory* m_Inventory = nullptr;
    Handle<Rigidbody> m_Rigidbody;
    Handle<Collider> m_Collider;
    Handle<SceneObject> m_PlayerModel;
    Handle<SceneNode> m_CameraFocus;
    Handle<SceneNode> m_PlayerSpawn;
    PlayerConfig* m_Config = nullptr;
    UpgradeData* m_SpeedUpgradeData = nullptr;
    Handle<DeathPopup> m_DeathPopup;
    bool m_IsInsideShuttle = false;
    bool m_SubscribedSpeed = false;
};
