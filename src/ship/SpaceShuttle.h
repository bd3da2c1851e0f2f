#pragma once
// The shuttle parked in the level, boarded as a vehicle. Walking up to it offers a board button (the
// shuttle's own canvas, or the shuttle popup's button); boarding hands the joystick to the shuttle's
// mover, seats the astronaut in it, freezes the oxygen tank, backs the camera off and offers a leave
// button. Leaving puts the astronaut at the exit point and undoes all of it. The thruster effect is on
// exactly while the shuttle's mover moves; a revival puts the shuttle back where it started.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

template <class T> class Fields;
class CameraZoom;
class CharacterIOMovement;
class Collider;
class Player;
class ShuttlePopup;

class SpaceShuttle : public Component
{
  public:
    static constexpr const char* PLAYER_TAG = "Player";

    static void Describe(Fields<SpaceShuttle>& f);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Boards (the board button's action). Ignored while the astronaut is already aboard or dead.
    void PlayerEnterShuttle();
    // Leaves (the leave button's action). Ignored while the astronaut is not aboard.
    void PlayerExitsShuttle();
    // Back to the pose the shuttle started in; the astronaut's revival calls it.
    void TeleportToSpawn();

    glm::vec3 SpawnPosition() const { return m_SpawnPosition; }
    glm::quat SpawnRotation() const { return m_SpawnRotation; }

  private:
    // The board button of the chosen layout: the shuttle's own canvas, or the popup's.
    void OfferBoarding(bool offer);
    void SwitchOxygenUse(bool canConsume);
    void IgnorePlayerCollision(bool ignore);

    Handle<Player> m_Player;
    Handle<CameraZoom> m_CameraZoom;
    bool m_PlayerIsVisible = false;
    bool m_ShowButtonOnShuttle = true;
    Handle<SceneNode> m_ExitPoint;
    Handle<CharacterIOMovement> m_VehicleMovement;
    Handle<SceneObject> m_ShuttleCanvas;
    Handle<Collider> m_Collider;
    Handle<SceneObject> m_ParticleEffect;
    glm::vec3 m_SpawnPosition{0.0f};
    glm::quat m_SpawnRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Handle<ShuttlePopup> m_ShuttlePopup;
};
