#pragma once
// Drives the astronaut's animation state machine: "Speed" every frame; "Is Flying", the jetpack effect
// and the mining-gun layer (layer 1) with the walkable-area events; "Is Mining" and the aim at the node
// being mined with the collector's events, "Angle" being how far the aimed model is turned from the
// travel heading; the "Recoil" trigger at every hit, "Dead" and "Revive" with the astronaut's life.
//
// The model it turns is the animator's own node. When mining ends the model goes back to the rotation
// it had relative to its parent when this component was created (its rest pose before any aiming).

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/gtc/quaternion.hpp>

template <class T> class Fields;
class Animator;
class Player;
class PlayerLife;
class PlayerOxygen;
class PlayerResourceCollector;

class PlayerAnimationBehaviour : public Component
{
  public:
    static constexpr int MINING_GUN_LAYER = 1;

    static void Describe(Fields<PlayerAnimationBehaviour>& f);

    void Awake() override;
    void Start() override;
    void Update() override;

    // Sets the "Recoil" trigger; runs at every completed mining hit.
    void TriggerRecoil();

    // The node being mined, or null.
    SceneNode* AimTarget() const;
    SceneNode* Model() const;

  protected:
    float CurrentSpeed() const;

  private:
    void EnterSafeArea(PlayerOxygen* playerOxygen);
    void LeaveSafeArea(PlayerOxygen* playerOxygen);
    void EnterResourceArea(PlayerResourceCollector* collector);
    void LeaveResourceArea(PlayerResourceCollector* collector);
    void PlayerDead(PlayerLife* playerLife);
    void PlayerRevive();
    void AimAtResource();
    void SetJetpackVFXActive(bool active);
    void SetGunLayerWeight(float weight);

    float m_MiningGunLayerWeight = 0.75f;
    Handle<Animator> m_Animator;
    Handle<Player> m_Player;
    // A handle: the node being mined can be destroyed while it is aimed at.
    Handle<SceneObject> m_AimTarget;
    Handle<SceneNode> m_Model;
    Handle<SceneNode> m_ForwardReference;
    glm::quat m_NormalizedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Handle<SceneObject> m_JetpackVFX;
    glm::quat m_RestLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
